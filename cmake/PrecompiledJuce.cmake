# Nearly every file includes JUCE's module headers, about 250,000 lines, and parsing them is most
# of each compile. They are precompiled once per set of compile flags, since each takes some 300 MB
# of disk: the engine's serves the other libraries, the unit tests' the editor tests (programs are
# position-independent executables, which a library's precompiled header does not match). The test
# programs' take the test framework too, and the benchmarks', of their own, the benchmark library.
# Files with their own code-generation options would not match it and keep the plain includes
# (SKIP_PRECOMPILE_HEADERS).
option(TOLVAR_PRECOMPILE_JUCE "Precompile the JUCE module headers" ON)

# tolvar_precompile_juce(<target>) precompiles them for <target>;
# tolvar_precompile_juce(<target> ALSO <header>...) adds further headers every file of it includes;
# tolvar_precompile_juce(<target> FROM <owner>) uses <owner>'s.
function(tolvar_precompile_juce target)
  cmake_parse_arguments(ARG "" "FROM" "ALSO" ${ARGN})
  if(NOT TOLVAR_PRECOMPILE_JUCE)
    return()
  endif()
  if(ARG_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_FROM})
  else()
    target_precompile_headers(${target} PRIVATE
      <juce_audio_processors/juce_audio_processors.h>
      <juce_dsp/juce_dsp.h>
      ${ARG_ALSO})
  endif()
  # Clang stamps its precompiled headers with the headers' times, which ccache cannot hash.
  if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()
