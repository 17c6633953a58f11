# Warnings and sanitizers apply to every target of the project.
add_compile_options(-Wall -Wextra -Wshadow -Wpedantic $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(VELMORA_WERROR)
  add_compile_options(-Werror)
endif()

# Fuzz targets need clang's libFuzzer; they are built only in the sanitizer configuration.
set(VELMORA_FUZZ OFF)
if(VELMORA_SANITIZE)
  set(VELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${VELMORA_SANITIZER_FLAGS} -g)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage feedback for the fuzzers reaches into the libraries too.
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(VELMORA_FUZZ ON)
  endif()
endif()

if(VELMORA_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -g)
  add_link_options(-fsanitize=thread)
endif()
