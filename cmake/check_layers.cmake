# cmake -DSOURCE_DIR=<repository> -P cmake/check_layers.cmake
# Fails when a unit of one layer includes a header of a folder its layer may
# not include (cmake/layers.cmake), and names every such include; also when
# the lists of that file do not describe an order.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

set(violations 0)

# The lists themselves: a folder names only folders below it, and everything
# those may include.
foreach(folder ${RT_LAYERS})
  list(FIND RT_LAYERS ${folder} level)
  foreach(below ${RT_ALLOWED_${folder}})
    list(FIND RT_LAYERS ${below} belowLevel)
    if(belowLevel EQUAL -1 OR NOT belowLevel LESS level)
      message(SEND_ERROR "${folder}/ names ${below}/, which is not a layer below it")
      math(EXPR violations "${violations} + 1")
    endif()
    foreach(further ${RT_ALLOWED_${below}})
      if(NOT further IN_LIST RT_ALLOWED_${folder})
        message(SEND_ERROR "${folder}/ names ${below}/ but not ${further}/, which ${below}/ may include")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(folder ${RT_LAYERS})
  file(GLOB units ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(unit ${units})
    file(STRINGS ${unit} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder)
        continue()
      endif()
      list(FIND RT_LAYERS ${target} known)
      list(FIND RT_ALLOWED_${folder} ${target} allowed)
      # A path out of the folder ("../x.h") would pass the include paths by.
      if((known GREATER -1 AND allowed EQUAL -1) OR target STREQUAL "..")
        file(RELATIVE_PATH name ${SOURCE_DIR} ${unit})
        message(SEND_ERROR "${name}: ${line} reaches from ${folder}/ into ${target}/, which ${folder}/ may not include")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} fault(s) against the layer order of cmake/layers.cmake")
endif()
message(STATUS "every include runs down the layers")
