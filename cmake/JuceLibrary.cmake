# The JUCE modules are compiled once into static libraries and shared by the plug-in, the tests and
# the benchmarks. Their include folders and definitions are re-exported as system includes.

set(TOLVAR_JUCE_DEFINITIONS
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_JACK=1
  JUCE_ALSA=1
  # Stored states use an effect identifier of 32 characters; the AAX-length assertion (we ship no AAX)
  # would fire on it in Debug builds. Our layout tests check identifier uniqueness themselves.
  JUCE_DISABLE_CAUTIOUS_PARAMETER_ID_CHECKING=1)

set(TOLVAR_JUCE_MODULES
  juce::juce_audio_utils
  juce::juce_audio_processors
  juce::juce_audio_devices
  juce::juce_audio_formats
  juce::juce_dsp
  juce::juce_gui_extra)

function(tolvar_add_juce_library name)
  cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
  add_library(${name} STATIC)
  target_link_libraries(${name}
    PRIVATE ${TOLVAR_JUCE_MODULES}
    PUBLIC juce::juce_recommended_config_flags z png jpeg)
  target_compile_definitions(${name}
    PUBLIC ${TOLVAR_JUCE_DEFINITIONS} ${ARG_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
  target_include_directories(${name} SYSTEM
    INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    CXX_VISIBILITY_PRESET hidden)
endfunction()

# What the plug-in and the tests of our own code link.
tolvar_add_juce_library(tolvar_juce)
