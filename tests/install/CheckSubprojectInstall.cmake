# Checks what the outer project's install put into PREFIX: its own program bin/outer and velmora's
# shared libraries under their versioned names (lib<name>.so.MAJOR and lib<name>.so.VERSION)
# always; velmora's headers, namelinks, CMake package and pkg-config files only when INSTALLED,
# and bin/velmora-demo and bin/velmora only when DEMO and CLI are on as well.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)

# expect(<what> <pattern>...): each pattern matches a file of the install, which is then accounted for.
function(expect what)
  foreach(pattern IN LISTS ARGN)
    set(matches ${files})
    list(FILTER matches INCLUDE REGEX "${pattern}")
    if(NOT matches)
      message(FATAL_ERROR "${what}: the install holds nothing that matches ${pattern}: ${files}")
    endif()
    list(FILTER files EXCLUDE REGEX "${pattern}")
  endforeach()
  set(files ${files} PARENT_SCOPE)
endfunction()

expect("the outer project's own program" "^bin/outer$")
string(REPLACE "." "\\." version ${VERSION})
foreach(library IN ITEMS brandel quillet velmora)
  expect("what the program needs at run time"
    "(^|/)lib${library}\\.so\\.${MAJOR}$" "(^|/)lib${library}\\.so\\.${version}$")
endforeach()

if(INSTALLED)
  set(development "(^|/)cmake/velmora/velmora-config\\.cmake$" "(^|/)cmake/velmora/velmora-targets\\.cmake$"
    "^include/velmora/version\\.h$")
  foreach(library IN ITEMS brandel quillet velmora)
    list(APPEND development "(^|/)lib${library}\\.so$" "^include/${library}/${library}\\.h$"
      "(^|/)pkgconfig/${library}\\.pc$")
  endforeach()
  expect("with VELMORA_INSTALL=ON" ${development})
  # The rest of the headers and of the CMake package.
  list(FILTER files EXCLUDE REGEX "^include/|(^|/)cmake/velmora/")
endif()
foreach(option_and_program IN ITEMS "DEMO:velmora-demo" "CLI:velmora")
  string(REPLACE ":" ";" option_and_program ${option_and_program})
  list(GET option_and_program 0 option)
  list(GET option_and_program 1 program)
  if(${option})
    expect("with VELMORA_${option}=ON" "^bin/${program}$")
  endif()
endforeach()

if(files)
  message(FATAL_ERROR "the install holds velmora's files it was not asked for: ${files}")
endif()
