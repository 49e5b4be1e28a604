# Layers point down: a file of the system code may include its own folder
# and the folders of lower layers, never a folder of its own layer or above.
# Backends are checked too (below). Run as:
#   cmake -DROOT=<source folder> -P check_layers.cmake
# Fails with one line per offending include.
#
#   4  app/                                  start-up, event map, tick, wiring
#   3  playlist/ playback/ window/ sleep/ about/   the subsystems
#   2  context/                              what every handler works on
#   1  store/ mixer/                         the settings file; the mixer
#   0  platform/                             the contract
set(YY_LAYERS
  platform 0
  store 1  mixer 1
  context 2
  playlist 3  playback 3  window 3  sleep 3  about 3
  app 4)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake: pass -DROOT=<source folder>")
endif()

set(folders "")
list(LENGTH YY_LAYERS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET YY_LAYERS ${i} folder)
  list(GET YY_LAYERS ${j} layer)
  set(layer_of_${folder} ${layer})
  list(APPEND folders ${folder})
endforeach()

set(problems "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    string(APPEND problems "  ${folder}/ is in the table of layers but not in the tree\n")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.c")
  foreach(file IN LISTS files)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" target "${line}")
      string(REGEX REPLACE "/.*$" "" to "${target}")
      if(to STREQUAL folder)
        continue()
      endif()
      if(NOT DEFINED layer_of_${to})
        string(APPEND problems "  ${file} includes ${target}, which is outside the system code\n")
      elseif(NOT layer_of_${to} LESS layer_of_${folder})
        string(APPEND problems "  ${file} includes ${target}: ${folder}/ (layer ${layer_of_${folder}}) may only include lower layers, ${to}/ is layer ${layer_of_${to}}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# Backends implement the contract under the whole stack: they include the
# contract, the settings file, the mixer and each other; their main() may
# call the program's entry and nothing else above.
set(YY_BACKEND_MAY_INCLUDE platform/ store/ mixer/ backends/ app/program.h)
string(REPLACE ";" " " backend_may_include "${YY_BACKEND_MAY_INCLUDE}")
if(IS_DIRECTORY "${ROOT}/backends")
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/backends/*.h" "${ROOT}/backends/*.cpp" "${ROOT}/backends/*.c")
  foreach(file IN LISTS files)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" target "${line}")
      set(allowed FALSE)
      foreach(prefix IN LISTS YY_BACKEND_MAY_INCLUDE)
        string(FIND "${target}" "${prefix}" at)
        if(at EQUAL 0)
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        string(APPEND problems "  ${file} includes ${target}: a backend may include only ${backend_may_include}\n")
      endif()
    endforeach()
  endforeach()
endif()

if(problems)
  message(FATAL_ERROR "Layers must point down:\n${problems}")
endif()
