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

# The modules that draw or hold windows; everything else is what the engine needs.
set(TOLVAR_JUCE_GUI_OBJECTS "/juce_(graphics|gui_basics|gui_extra|audio_utils)/")

# JUCE's symbols stay inside each program and plug-in that links them.
function(tolvar_hide_juce_symbols target)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    CXX_VISIBILITY_PRESET hidden)
endfunction()

# Compiles every module into a target with the project's definitions.
function(tolvar_compile_juce target)
  target_link_libraries(${target}
    PRIVATE ${TOLVAR_JUCE_MODULES}
    PUBLIC juce::juce_recommended_config_flags)
  target_compile_definitions(${target} PUBLIC ${TOLVAR_JUCE_DEFINITIONS} ${ARGN})
  tolvar_hide_juce_symbols(${target})
endfunction()

# Gives the users of ${name} the definitions and (system) include folders the modules were built with.
function(tolvar_export_juce_usage name compiled)
  target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${compiled},COMPILE_DEFINITIONS>)
  target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${compiled},INCLUDE_DIRECTORIES>)
endfunction()

# The same modules compiled once, then packed into two libraries:
#   tolvar_juce_engine  the modules without drawing or windows; what the engine library links.
#   tolvar_juce_gui     adds graphics, gui_basics, gui_extra and audio_utils; the editor library's.
# juce_audio_processors itself needs the GUI part (an AudioProcessor creates and owns its
# AudioProcessorEditor), so every program that holds a processor links tolvar_juce_gui; it links the
# two archives as one group, since each refers to the other.
# A second build with the same JUCE flags (the sanitizer build compiles only the project's own code
# differently) can link the archives of a first build instead of compiling the modules again.
set(TOLVAR_JUCE_ARCHIVES_FROM "" CACHE PATH
  "A build folder whose JUCE archives this build links instead of compiling its own")

add_library(tolvar_juce_objects OBJECT)
tolvar_compile_juce(tolvar_juce_objects)

# The system libraries of each part (the modules' own link requirements stay with the object build).
add_library(tolvar_juce_engine_system INTERFACE)
target_link_libraries(tolvar_juce_engine_system INTERFACE
  juce::juce_atomic_wrapper juce::pkgconfig_juce_audio_devices_LINUX_DEPS rt dl pthread z)

if(TOLVAR_JUCE_ARCHIVES_FROM)
  set_target_properties(tolvar_juce_objects PROPERTIES EXCLUDE_FROM_ALL ON)
  foreach(part engine gui_part)
    add_library(tolvar_juce_${part} STATIC IMPORTED GLOBAL)
    set_target_properties(tolvar_juce_${part} PROPERTIES
      IMPORTED_LOCATION ${TOLVAR_JUCE_ARCHIVES_FROM}/libtolvar_juce_${part}.a)
  endforeach()
else()
  add_library(tolvar_juce_engine STATIC
    $<FILTER:$<TARGET_OBJECTS:tolvar_juce_objects>,EXCLUDE,${TOLVAR_JUCE_GUI_OBJECTS}>)
  add_library(tolvar_juce_gui_part STATIC
    $<FILTER:$<TARGET_OBJECTS:tolvar_juce_objects>,INCLUDE,${TOLVAR_JUCE_GUI_OBJECTS}>)
  set_target_properties(tolvar_juce_engine tolvar_juce_gui_part PROPERTIES LINKER_LANGUAGE CXX)
endif()
tolvar_export_juce_usage(tolvar_juce_engine tolvar_juce_objects)
target_link_libraries(tolvar_juce_engine INTERFACE juce::juce_recommended_config_flags tolvar_juce_engine_system)
target_link_libraries(tolvar_juce_gui_part INTERFACE juce::pkgconfig_juce_graphics_LINUX_DEPS png jpeg)

add_library(tolvar_juce_gui INTERFACE)
# A group's members lose their own dependencies on the link line (CMake 3.25), hence the repetition.
target_link_libraries(tolvar_juce_gui INTERFACE
  tolvar_juce_engine "$<LINK_GROUP:RESCAN,tolvar_juce_engine,tolvar_juce_gui_part>" tolvar_juce_engine_system)

# JUCE with plug-in hosting switched on, for the plug-in test host. The hosting switches change only
# juce_audio_processors, so that module alone is compiled again; every other module's objects are the
# shared build's.
function(tolvar_add_juce_host_library name)
  cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
  get_target_property(processor_sources juce::juce_audio_processors INTERFACE_JUCE_MODULE_SOURCES)
  add_library(${name}_processors OBJECT ${processor_sources})
  target_compile_definitions(${name}_processors PRIVATE
    $<TARGET_PROPERTY:tolvar_juce_objects,COMPILE_DEFINITIONS> ${ARG_DEFINITIONS})
  target_include_directories(${name}_processors PRIVATE $<TARGET_PROPERTY:tolvar_juce_objects,INCLUDE_DIRECTORIES>)
  target_compile_options(${name}_processors PRIVATE $<TARGET_PROPERTY:tolvar_juce_objects,COMPILE_OPTIONS>)
  tolvar_hide_juce_symbols(${name}_processors)

  add_library(${name} STATIC
    $<FILTER:$<TARGET_OBJECTS:tolvar_juce_objects>,EXCLUDE,/juce_audio_processors/>
    $<TARGET_OBJECTS:${name}_processors>)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_link_libraries(${name} PUBLIC juce::juce_recommended_config_flags tolvar_juce_engine_system
    juce::pkgconfig_juce_graphics_LINUX_DEPS png jpeg)
  tolvar_export_juce_usage(${name} tolvar_juce_objects)
  target_compile_definitions(${name} INTERFACE ${ARG_DEFINITIONS})
endfunction()
