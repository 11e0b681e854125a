# The layers of the source tree, bottom first (docs/engine.md, "Layers"): a file may include files of
# its own layer and of layers below it, never of one above. Fails naming every include that points up.
#   cmake -DROOT=<checkout> -P tests/layers/check_layers.cmake
# A path belongs to the longest prefix of the table that it starts with ("engine/render/gl" before
# "engine/render"); includes that match no prefix (the standard library, Bullet, GL) are not looked at.
set(LAYERS
    "engine/math=1"
    "engine/core=2" "engine/timing=2"
    "engine/platform=3"
    "engine/io=4"
    "engine/physics=5" "engine/anim=5" "engine/render=5"
    "engine/ui=6" "engine/vcam=6"
    "engine/render/gl=7" "engine/render/font=7" "engine/render/ui_tessellator=7"
    "engine/engine_types=8" "engine/runtime=8"
    "framework=9" "presentation=9" "web=9"
    "runner=10" "pants=10" "finale=10"
    "game=11"
    "app=12" "bench=12")

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<checkout> -P check_layers.cmake")
endif()

# Sets <out>_LEVEL and <out>_NAME to the layer of `path` (empty when no prefix matches).
function(layer_of path out)
  set(best "")
  set(bestLength 0)
  set(level "")
  foreach(entry IN LISTS LAYERS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 prefix)
    list(GET pair 1 n)
    string(LENGTH "${prefix}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL prefix AND length GREATER bestLength)
      string(LENGTH "${path}" pathLength)
      set(next "")
      if(pathLength GREATER length)
        string(SUBSTRING "${path}" ${length} 1 next)
      endif()
      if(next STREQUAL "" OR next STREQUAL "/" OR next STREQUAL ".")
        set(best "${prefix}")
        set(bestLength ${length})
        set(level ${n})
      endif()
    endif()
  endforeach()
  set(${out}_LEVEL "${level}" PARENT_SCOPE)
  set(${out}_NAME "${best}" PARENT_SCOPE)
endfunction()

set(globs "")
foreach(entry IN LISTS LAYERS)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 prefix)
  list(APPEND globs "${ROOT}/${prefix}*.h" "${ROOT}/${prefix}*.cpp" "${ROOT}/${prefix}/*.h" "${ROOT}/${prefix}/*.cpp")
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" ${globs})
list(REMOVE_DUPLICATES files)
list(SORT files)

set(checked 0)
set(up 0)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  if(own_LEVEL STREQUAL "")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    layer_of("${included}" target)
    if(target_LEVEL STREQUAL "")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    if(target_LEVEL GREATER own_LEVEL)
      math(EXPR up "${up} + 1")
      message("${file} (${own_NAME}, layer ${own_LEVEL}) includes ${included} (${target_NAME}, layer ${target_LEVEL})")
    endif()
  endforeach()
endforeach()

list(LENGTH files fileCount)
if(up EQUAL 1)
  message(FATAL_ERROR "1 include points up a layer (of ${checked} in ${fileCount} files)")
elseif(up GREATER 1)
  message(FATAL_ERROR "${up} includes point up a layer (of ${checked} in ${fileCount} files)")
endif()
message("layers: ${checked} includes in ${fileCount} files, none points up")
