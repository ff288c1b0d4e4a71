# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping, a std::vector inside, on every
# process call: two allocations and two frees on the audio thread per block. The wrapper reaches
# that code through <juce_audio_processors/format_types/juce_VST3Common.h>, so a copy of the
# installed header with the copy made a reference, in a folder searched before the system modules,
# takes its place for the wrapper alone. Nothing else in the header changes; a JUCE whose header no
# longer has the line stops the configure step, which then needs a look.
function(tolvar_patch_vst3_wrapper wrapper_source)
  set(installed "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
  set(copy_root "${CMAKE_BINARY_DIR}/juce_patched")
  set(copy "${copy_root}/juce_audio_processors/format_types/juce_VST3Common.h")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installed}")

  file(READ "${installed}" text)
  set(copying "const auto mapping = map[busIndex];")
  string(FIND "${text}" "${copying}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${installed} no longer has \"${copying}\": see cmake/Vst3WrapperPatch.cmake")
  endif()
  string(REPLACE "${copying}" "const auto& mapping = map[busIndex];" text "${text}")

  # Written only when it changes, so a new configure step rebuilds nothing; with the installed
  # file's line ends, so the two differ in that line alone.
  file(CONFIGURE OUTPUT "${copy}" CONTENT "${text}" @ONLY NEWLINE_STYLE CRLF)

  # A source file's include folders come as -I, which the compiler searches before the -isystem
  # folder of the installed modules.
  set_property(SOURCE ${wrapper_source} APPEND PROPERTY INCLUDE_DIRECTORIES "${copy_root}")
  set_property(SOURCE ${wrapper_source} APPEND PROPERTY OBJECT_DEPENDS "${copy}")
endfunction()
