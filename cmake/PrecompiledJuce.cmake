# Nearly every file includes JUCE's module headers, about 250,000 lines, and parsing them is most
# of each compile. Each target precompiles them once. Files with their own code-generation options
# would not match the precompiled header and keep the plain includes (SKIP_PRECOMPILE_HEADERS).
option(TOLVAR_PRECOMPILE_JUCE "Precompile the JUCE module headers for each target" ON)

# Further headers (a test framework) follow the target.
function(tolvar_precompile_juce target)
  if(TOLVAR_PRECOMPILE_JUCE)
    target_precompile_headers(${target} PRIVATE
      <juce_audio_processors/juce_audio_processors.h>
      <juce_dsp/juce_dsp.h>
      ${ARGN})
    # Clang stamps its precompiled headers with the headers' times, which ccache cannot hash.
    if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
      target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endif()
endfunction()
