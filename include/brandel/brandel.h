// The filter-design library: clock determination, magnitude compensation, complete responses.
//
// Chip model (shared by all five functions)
// -----------------------------------------
// Receive chain, from the antenna side: analog low-pass (first order, or second-order
// Butterworth, at analogBandwidth_Hz), the ADC (high performance: continuous-time modulator
// whose signal transfer is a first-order roll-off at a quarter of the ADC clock; low power:
// integrating sampler, sin(x)/x at the ADC clock), then the digital stages in stage-table order:
//   entry 0  sinc decimator, CIC of order 4, ratio 3, 4 or 6 (the sinc code), to 2 x S
//   entry 1  first half-band, decimate by 2 to S; variants 0, 1, 2 (pass edge 6.25 %, 9.4 %,
//            12.5 % of its input rate)
//   entries 2 and 16  decimate by 3 (pass edge 11 % of the input rate)
//   entry 3  half-band 3 (variant 3, pass edge 20 %) or half-band 4 (variant 4, 10 %)
//   entry 4  half-band 5 (variant 5, 20 %) or half-band 6 (variant 6, 10 %)
//   entry 9  decimate by 2, block 33 (20 %) or the wide-band low-pass block 33p1 (22.5 %)
//   entry 10 SCIC, CIC of order 4 with the entry as its ratio
//   entries 5 to 8, 11 to 15, 17  decimate-by-2 half-bands (pass edge 20 %)
// Every FIR stage is a Kaiser-windowed design (half-band or third-band) whose length is the
// shortest reaching 90 dB over its stop band; the CIC stages are closed forms. All stages are
// normalised to unity gain at DC. The transmit chain mirrors this: interpolation stages 17 down
// to 2 (same factor sets and designs, each filter running at its output rate), entry 1 a sinc2
// ((1 + z^-1) / 2)^2 at S, entry 0 an interpolate-by-3 to the DAC clock (variant 2: third-band
// FIR, pass edge 5 %; variant 1: sinc3, CIC of order 3), the DAC's zero-order hold and a
// second-order Butterworth baseband filter at analogBandwidth_Hz.
//
// The SCIC division factor ranges over 2 to 32 (a transmit preprocessor interpolation above 3
// is taken by the SCIC, so it must fit there too).
//
// Compensation filters: the 21-tap filter runs at S (receive: behind the first half-band, or
// with clockDivisorCode 2 behind the first of entries 2 to 4 in use; transmit: ahead of the
// sinc2) and flattens what lies between it and the converter; the 13-tap filter runs at the
// channel's sampling rate and flattens what remains. Both are weighted least-squares fits of the
// inverse response over the signal band, with a light constraint holding the gain out of band,
// quantised to Q23 (8388608 = 1.0) with the centre tap adjusted so that the taps sum to exactly
// 8388608, then verified on the quantised values.
#pragma once

#include <cstddef>
#include <cstdint>

#include <brandel/DesignConfig.h>

/// Receive magnitude-compensation request.
struct rx_mag_comp_filter_config {
    uint32_t analogBandwidth_Hz;  // analog low-pass corner
    uint32_t signalBandwidth_Hz;  // RF bandwidth; the signal band is +-half of it
    uint32_t adcClock_Hz;
    uint8_t highPerformanceAdc;
    uint8_t firstOrderAnalogFilter;  // else a second-order Butterworth
    const uint8_t* dataPath;         // the channel's 24 stage bytes
    uint8_t halfBand012Variant;      // 0, 1, 2
    uint8_t halfBand34Variant;       // 3 or 4
    uint8_t halfBand56Variant;       // 5 or 6
    uint8_t widebandLowPass;         // 1: entry 9 is block 33p1
    uint8_t clockDivisorCode;        // 1: 21-tap filter at S; 2: behind the first of entries 2 to 4
};

/// Transmit magnitude-compensation request.
struct tx_mag_comp_filter_config {
    uint32_t analogBandwidth_Hz;  // baseband filter corner
    uint32_t signalBandwidth_Hz;
    uint32_t dacClock_Hz;
    const uint8_t* dataPath;          // the channel's 26 stage bytes
    uint8_t lastStageInterpolateBy3;  // 1: entry 0 is the third-band FIR, 0: the sinc3
    uint8_t widebandLowPass;          // 1: entry 9 is block 22p1
    uint8_t fixedOne;                 // not used by the model
    uint8_t lowRate;                  // not used by the model: the stage table says the same
};

static_assert(offsetof(rx_mag_comp_filter_config, dataPath) == 16);
static_assert(offsetof(rx_mag_comp_filter_config, clockDivisorCode) == 28);
static_assert(offsetof(tx_mag_comp_filter_config, dataPath) == 16);
static_assert(offsetof(tx_mag_comp_filter_config, lowRate) == 27);

/// Number of points of a complete response.
inline constexpr std::size_t kBrandelResponsePoints = 4194304;

extern "C" {

/// Finds one system clock S for both channel pairs and the stage tables that reach every
/// enabled channel's rate from it.
///
/// S is a multiple of 5 Hz within [systemClockMin_Hz, systemClockMax_Hz] such that every enabled
/// rate times its stage product is S. Among the possible clocks the choice prefers, in this
/// order: the interface rules of every enabled channel holding (with the VCO taken at 24 x S,
/// which holds for either PLL mode), no SCIC in any table, the highest S. Fixed placements:
/// 96000 Hz and 144000 Hz use the narrow-band chain with the SCIC at 10 (S = 184.32 MHz); a
/// direct FM/FSK transmitter uses the 96000 Hz table (product 1920); a pair with both channels at
/// 9600000 Hz on a four-lane single-rate CMOS interface at 9600000 Hz uses half-bands 3, 5 and
/// blocks 31, 33 (S = 153.6 MHz, offered whatever systemClockMin_Hz says, as no other clock
/// serves that interface). A transmitter whose preprocessor interpolation k is not 1 gets a stage
/// of factor k among entries 5 to 17, placed so that the caller's later low-rate corrections keep
/// the product (96000 Hz with k = 2 moves the factor of entry 17 to entry 5); a fixed arrangement
/// without such a stage (the 9.6 MHz pair, 144000 Hz with k = 3) is refused with -3. Every stage in use must hold the
/// signal band (low IF: |IF| + bandwidth / 2) within its pass edge, the summed pass-band ripple of the FIR stages must
/// stay within designValue dB, and every CIC stage must reject its folding bands by 80 dB.
///
/// Writes all four stage tables (disabled channels: all zero), two doubles per pair (S, then
/// the ADC clock 2 x sinc code x S, or 12 x S when the sinc code is not valid), and the eight
/// variant bytes. Results: 0; -1 the pass band cannot be held; -2 no clock; -3 an input the
/// chain cannot serve (null pointer, enabled channel at rate 0, bandwidth at or above the rate,
/// sinc code not 3, 4, 6, half-band variant not 0 to 2, transmit last-stage variant not 0 to 2,
/// preprocessor interpolation 0 or not placeable, designValue not a positive number); -4 both pairs have clocks
/// but no common one; -5 a low-IF channel whose band the chain cannot hold. Outputs are
/// written only on 0.
int8_t helx7200_determine_clocks_rxtx(
    const Corvane::Helx7100::Native::ChannelConfig* primary, const Corvane::Helx7100::Native::ChannelConfig* secondary,
    const Corvane::Helx7100::Native::DesignCriteria* criteria, uint8_t* primaryRxStages, uint8_t* primaryTxStages,
    uint8_t* secondaryRxStages, uint8_t* secondaryTxStages, double* primaryClockA, double* primaryClockB,
    double* secondaryClockA, double* secondaryClockB, uint8_t* primaryHalfBand34, uint8_t* primaryHalfBand56,
    uint8_t* secondaryHalfBand34, uint8_t* secondaryHalfBand56, uint8_t* primaryRxWideband,
    uint8_t* secondaryRxWideband, uint8_t* primaryTxWideband, uint8_t* secondaryTxWideband);

/// Designs the receive 21-tap and 13-tap compensation filters. Both arrays are always written;
/// on any nonzero result they hold the neutral filter (8388608 at the centre tap).
/// Results: 0; -1 the compensated response varies by more than 0.1 dB over the signal band;
/// -2 the 21-tap filter's gain out of band exceeds 6 dB; -3 clockDivisorCode 2 with the analog
/// bandwidth above 86 % of the rate at the 21-tap filter; -4 a request the model cannot serve
/// (null pointer, zero clock or analog bandwidth, a stage table outside the chip's factor sets,
/// a signal band beyond 45 % of a filter's rate, clockDivisorCode not 1 or 2).
int8_t helx7200_generate_rx_compmag_filter(const rx_mag_comp_filter_config* config, int32_t* taps21, int32_t* taps13);

/// Designs the transmit compensation filters; as the receive design, but the results are
/// 0; -1 ripple over 0.1 dB; -2 out-of-band gain over 6 dB (both warnings, the neutral filter is
/// written); 1 a request the model cannot serve (failure).
int32_t helx7200_generate_tx_compmag_filter(const tx_mag_comp_filter_config* config, int32_t* taps21, int32_t* taps13);

/// Magnitude in dB (0 dB at DC, floor -300 dB) of the whole modelled receive chain, compensation
/// included (the filters helx7200_generate_rx_compmag_filter gives for the same record), on
/// kBrandelResponsePoints points: axis[k] = k x adcClock_Hz / (2 x points). Each stage is
/// tabulated over its own period on the grid, or evaluated at every point where that period is
/// the whole grid. The work runs on the library's worker threads, one for each processor the
/// process may run on (its CPU affinity), started on first use and stopped when the library is
/// unloaded or the process exits; calls from several threads at once take turns.
/// A request the model cannot serve gives -300 dB everywhere (axis step 1 Hz when the clock is
/// 0) and the result 1; null arrays give -1 and nothing is written; else 0.
int32_t helx7200_generate_rx_complete_response(const rx_mag_comp_filter_config* config, double* response, double* axis);

/// The same for the transmit chain, up to half the DAC clock.
int32_t helx7200_generate_tx_complete_response(const tx_mag_comp_filter_config* config, double* response, double* axis);

}  // extern "C"
