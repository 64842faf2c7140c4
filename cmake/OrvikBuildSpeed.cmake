# orvik_build_speed(<target> [UNITY <batch size>] [PCH <header>...])
# Build-time settings of one target, applied where measured to pay: unity (jumbo) batches of the given
# size, and precompiled headers. ORVIK_UNITY=OFF and ORVIK_PCH=OFF turn them off for the whole build; the
# test script compiles a sample of the units on their own either way (scripts/check-units-alone.sh), so
# no file leans on the includes of the files batched with it.
option(ORVIK_UNITY "Unity (jumbo) batches where a target asks for them" ON)
option(ORVIK_PCH "Precompiled headers where a target asks for them" ON)

function(orvik_build_speed target)
  cmake_parse_arguments(S "" "UNITY" "PCH" ${ARGN})
  if(S_UNITY AND ORVIK_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${S_UNITY})
  endif()
  if(S_PCH AND ORVIK_PCH)
    target_precompile_headers(${target} PRIVATE ${S_PCH})
  endif()
endfunction()
