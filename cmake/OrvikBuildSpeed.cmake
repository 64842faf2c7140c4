# orvik_build_speed(<target> [UNITY <batch size>] [PCH <header>...])
# Build-time settings of one target, applied where measured to pay: unity (jumbo) batches of the given
# size, and precompiled headers. ORVIK_UNITY=OFF and ORVIK_PCH=OFF turn them off for the whole build; the
# test script compiles a sample of the units on their own either way (scripts/check-units-alone.sh), so
# no file leans on the includes of the files batched with it.
#
# A source that costs several times the compile time of its neighbours sets the source property
# ORVIK_UNITY_WEIGHT to the number of batch places it takes (before the target is made): the batches are
# then filled by weight in file order, so a heavy file shares its batch with fewer files (or none, with a
# weight of the batch size) and no batch grows past what the others cost, wherever new files land.
option(ORVIK_UNITY "Unity (jumbo) batches where a target asks for them" ON)
option(ORVIK_PCH "Precompiled headers where a target asks for them" ON)

function(orvik_build_speed target)
  cmake_parse_arguments(S "" "UNITY" "PCH" ${ARGN})
  if(S_UNITY AND ORVIK_UNITY)
    orvik_unity_batches(${target} ${S_UNITY})
  endif()
  if(S_PCH AND ORVIK_PCH)
    target_precompile_headers(${target} PRIVATE ${S_PCH})
  endif()
endfunction()

# Batches of the target's sources of at most <size> places. Without a weighted source CMake fills them
# itself; with one, each source is given its batch as a unity group (sources added to the target later
# compile alone then).
function(orvik_unity_batches target size)
  get_target_property(_srcs ${target} SOURCES)
  set(_weighted OFF)
  foreach(src IN LISTS _srcs)
    get_source_file_property(_weight ${src} ORVIK_UNITY_WEIGHT)
    if(_weight)
      set(_weighted ON)
    endif()
  endforeach()
  if(NOT _weighted)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
    return()
  endif()
  # First fit in file order: a light file after a heavy one still fills the room left before it.
  set(_loads "")
  foreach(src IN LISTS _srcs)
    get_source_file_property(_skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(_skip OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_source_file_property(_weight ${src} ORVIK_UNITY_WEIGHT)
    if(NOT _weight)
      set(_weight 1)
    endif()
    list(LENGTH _loads _count)
    set(_batch ${_count})
    set(_i 0)
    foreach(_load IN LISTS _loads)
      math(EXPR _next "${_load} + ${_weight}")
      if(_next LESS_EQUAL size)
        set(_batch ${_i})
        break()
      endif()
      math(EXPR _i "${_i} + 1")
    endforeach()
    if(_batch EQUAL _count)
      list(APPEND _loads ${_weight})
    else()
      list(GET _loads ${_batch} _load)
      math(EXPR _load "${_load} + ${_weight}")
      list(REMOVE_AT _loads ${_batch})
      list(INSERT _loads ${_batch} ${_load})
    endif()
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${_batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
