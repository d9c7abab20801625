# Installs the build into a fresh prefix and checks that the programs, their
# manual pages, the documentation and the reader library land where the
# usual layout puts them, that the installed d88info runs, and, where groff
# is found, that the pages format without a warning. Given CONSUMER, a
# program outside the project, it builds that against the installed library
# and runs it on SAMPLE. Given NM, it checks that the installed library
# defines nothing outside the reader's namespace; given READELF, that the
# programs carry the hardening they ship with.
#   cmake [-DEMULATOR=...] -DPROGRAMS=... [-DSUFFIX=.exe] -DBUILD_DIR=... -DPREFIX=...
#         [-DCONSUMER=... -DSAMPLE=... -DCXX=...] [-DNM=...] [-DREADELF=...]
#         -P install_test.cmake

# The emulator of a cross build and the programs, their words joined by "|".
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

# On Windows the programs and their documents lie flat in the prefix, the
# pages rendered as HTML.
if(SUFFIX STREQUAL ".exe")
  set(bindir .)
  list(TRANSFORM PROGRAMS APPEND .1.html OUTPUT_VARIABLE files)
  list(APPEND files LICENSE.txt README.txt)
  file(READ "${PREFIX}/LICENSE.txt" text HEX)
  if(EXISTS "${PREFIX}/README.md" OR NOT text MATCHES "0d0a")
    message(FATAL_ERROR "the zip's documents are the Linux README or lack CRLF")
  endif()
else()
  set(bindir bin)
  set(files share/doc/d88cut/LICENSE share/doc/d88cut/README.md)
endif()
list(APPEND files include/d88image/d88image.h)
foreach(file ${files})
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

foreach(program ${PROGRAMS})
  if(NOT EXISTS "${PREFIX}/${bindir}/${program}${SUFFIX}"
     OR IS_DIRECTORY "${PREFIX}/${bindir}/${program}${SUFFIX}")
    message(FATAL_ERROR "not installed: ${bindir}/${program}${SUFFIX}")
  endif()
  if(SUFFIX STREQUAL ".exe")
    continue()
  endif()
  set(page "${PREFIX}/share/man/man1/${program}.1")
  if(NOT EXISTS "${page}")
    message(FATAL_ERROR "not installed: share/man/man1/${program}.1")
  endif()
  find_program(GROFF groff)
  if(GROFF)
    execute_process(COMMAND "${GROFF}" -man -ww -z -Tutf8 "${page}"
                    RESULT_VARIABLE result ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${program}.1 does not format cleanly:\n${warnings}")
    endif()
  endif()
endforeach()

# With no argument the installed program must print its usage line and fail.
execute_process(COMMAND ${EMULATOR} "${PREFIX}/${bindir}/d88info${SUFFIX}" RESULT_VARIABLE result
                ERROR_VARIABLE err)
if(NOT result EQUAL 1 OR NOT err MATCHES "^Usage: .*d88info(\\.exe)? \\[--json \\| --brief\\] \\[--disk N\\] d88file\\.\\.\\.\r?\n$")
  message(FATAL_ERROR "installed d88info: status ${result}, said: ${err}")
endif()

if(NM)
  file(GLOB library "${PREFIX}/lib*/libd88image.a")
  execute_process(COMMAND "${NM}" -C --defined-only --extern-only ${library} OUTPUT_VARIABLE symbols)
  string(REGEX MATCHALL "\n[0-9a-f]+ [A-Z] [^\n]*" defined "\n${symbols}")
  list(FILTER defined EXCLUDE REGEX " d88image::")
  if(NOT symbols OR defined)
    message(FATAL_ERROR "libd88image.a defines more than d88image:: ${defined}")
  endif()
endif()

foreach(program ${PROGRAMS})
  if(READELF)
    execute_process(COMMAND "${READELF}" --dynamic --program-headers --dyn-syms -W
                            "${PREFIX}/${bindir}/${program}" OUTPUT_VARIABLE elf)
    foreach(mark BIND_NOW GNU_RELRO __stack_chk_fail _chk@)
      if(NOT elf MATCHES "${mark}")
        message(FATAL_ERROR "installed ${program} is not hardened: no ${mark}")
      endif()
    endforeach()
    # d88cut and d88put start with the C library alone: loading the C++
    # runtime would cost each run more than its work.
    if(program MATCHES "^d88(cut|put)$" AND elf MATCHES "NEEDED[^\n]*libstdc")
      message(FATAL_ERROR "installed ${program} loads the C++ runtime")
    endif()
  endif()
endforeach()

if(CONSUMER)
  set(build "${PREFIX}-consumer")
  file(REMOVE_RECURSE "${build}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER}" -B "${build}"
                          "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCMAKE_CXX_COMPILER=${CXX}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the consumer does not build against the installed library:\n${out}")
  endif()
  execute_process(COMMAND "${build}/first_sector" "${SAMPLE}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE out)
  if(NOT result EQUAL 0 OR NOT out STREQUAL "PROG     track  2 sector  1\n")
    message(FATAL_ERROR "the consumer: status ${result}, printed \"${out}\"")
  endif()
  file(REMOVE_RECURSE "${build}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
