// The texts built into the stream image generator: the top-level text, one stream source per
// stream processor and the register map text. Each is ASCII with CR LF line ends and no
// terminating zero; its length in bytes is exported beside it.
#pragma once

#include <cstdint>

extern "C" {
extern const unsigned char top_level_txt[];
extern const std::uint32_t top_level_txt_len;

extern const unsigned char stream_image_main_txt[];
extern const std::uint32_t stream_image_main_txt_len;

extern const unsigned char stream_image_tx1_txt[];
extern const std::uint32_t stream_image_tx1_txt_len;

extern const unsigned char stream_image_tx2_txt[];
extern const std::uint32_t stream_image_tx2_txt_len;

extern const unsigned char stream_image_rx1_txt[];
extern const std::uint32_t stream_image_rx1_txt_len;

extern const unsigned char stream_image_rx2_txt[];
extern const std::uint32_t stream_image_rx2_txt_len;

extern const unsigned char spi_helx7100_c0_tv[];
extern const std::uint32_t spi_helx7100_c0_tv_len;
}
