# cmake -DLIBRARY=libvexlo-ui.so -DEXPECTED=vexlo-ui.symbols [-DNM=nm] [-DWRITE=1] -P check_symbols.cmake
# Lists the dynamic symbols the library defines (name@@version, sorted) and compares them
# with the committed list; WRITE=1 writes the list instead (after a deliberate change).
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(symbols "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
    list(APPEND symbols "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT symbols)
list(JOIN symbols "\n" actual)
set(actual "${actual}\n")
if(WRITE)
  file(WRITE ${EXPECTED} "${actual}")
  message(STATUS "wrote ${EXPECTED}")
  return()
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "The UI library's exported symbols differ from ${EXPECTED}.\n"
    "Expected:\n${expected}\nActual:\n${actual}\n"
    "A removed or changed function breaks programs built before it: raise the major number of "
    "VEXLO_UI_ABI_VERSION (cmake/InstallLayout.cmake) and the version node of exports.map. "
    "A new function raises the minor number. Then write the list again with "
    "cmake -DLIBRARY=... -DEXPECTED=... -DWRITE=1 -P check_symbols.cmake (see README.md).")
endif()
