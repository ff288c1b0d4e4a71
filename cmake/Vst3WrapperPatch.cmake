# JUCE 7.0.5's VST3 wrapper has faults that a copy of its files, mended at configure time, takes
# away for this plug-in alone:
# - it copies each input bus's channel mapping, a std::vector inside, on every process call: two
#   allocations and two frees on the audio thread per block (juce_VST3Common.h, which the wrapper
#   includes through <juce_audio_processors/...>, so a copy in a folder searched before the system
#   modules takes its place);
# - it copies a block of any length into scratch channels sized for the length the host declared,
#   so a host that sends longer blocks writes past the heap (juce_VST3_Wrapper.cpp, which processes
#   such a block in pieces after the change: cmake/Vst3LongBlocks.inc), and it copies a block of
#   negative length too, past the same channels: such a call is refused before anything is read or
#   written. JUCE's translation unit includes the wrapper by a relative path, so the mended copy is
#   compiled in its place;
# - after a state load it hands the host, in the next block, values it held from before the load,
#   which the host then keeps (cmake/Vst3HeldValues.inc);
# - with the transport stopped, its edit controller writes every value a host hands it into the
#   processor, on the host's thread: rendering offline, that is a late copy of what the render's
#   own parameter changes brought (JUCE's hosting hands them over from a timer), landing in the
#   middle of the render, so the controller leaves the processor alone then (juce_VST3_Wrapper.cpp);
# - on Linux the plug-in runs a message thread of its own, which tells the edit controller of
#   renamed controls while a host thread may be terminating that controller and emptying its
#   parameter list: the controller is terminated under the message manager lock, as JUCE's own
#   editor is deleted, and the processor (which takes that lock to be destroyed) already is.
# Nothing else in the files changes. A JUCE whose files no longer hold a line that is replaced
# stops the configure step, which then needs a look.

# Replaces the one occurrence of `expected` in the variable named `text_var`.
function(tolvar_replace_once text_var file expected replacement)
  string(FIND "${${text_var}}" "${expected}" first)
  string(FIND "${${text_var}}" "${expected}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${file} does not hold \"${expected}\" once: see cmake/Vst3WrapperPatch.cmake")
  endif()
  string(REPLACE "${expected}" "${replacement}" text "${${text_var}}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Written only when it changes, so a new configure step rebuilds nothing, and with the line ends of
# the installed file, so that the two differ in the mended lines alone. file(READ) drops carriage
# returns; the text is written as it is, and nothing in it is expanded.
function(tolvar_write_patched file installed text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(READ "${installed}" start LIMIT 4096 HEX)
  if(start MATCHES "^(..)*0d0a")
    string(ASCII 13 cr)
    string(REPLACE "\n" "${cr}\n" text "${text}")
  endif()
  file(WRITE "${file}" "${text}")
endfunction()

function(tolvar_patch_vst3_wrapper target wrapper_source)
  set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
  set(installed_common "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
  set(installed_wrapper "${client}/VST3/juce_VST3_Wrapper.cpp")
  set(pieces "${PROJECT_SOURCE_DIR}/cmake/Vst3LongBlocks.inc")
  set(held_values "${PROJECT_SOURCE_DIR}/cmake/Vst3HeldValues.inc")
  set(copy_root "${CMAKE_BINARY_DIR}/juce_patched")
  set(common_copy "${copy_root}/juce_audio_processors/format_types/juce_VST3Common.h")
  set(wrapper_copy "${copy_root}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${installed_common}" "${installed_wrapper}" "${pieces}" "${held_values}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")

  file(READ "${installed_common}" common)
  tolvar_replace_once(common "${installed_common}"
    "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];")
  tolvar_write_patched("${common_copy}" "${installed_common}" "${common}")

  file(READ "${installed_wrapper}" wrapper)
  file(READ "${pieces}" pieces_text)
  # The original processAudio becomes processAudioPiece, called once for a block that fits and
  # once per piece for a longer one; the piece storage is sized with the scratch channels.
  tolvar_replace_once(wrapper "${installed_wrapper}"
    "void processAudio (Vst::ProcessData& data)" "${pieces_text}")
  tolvar_replace_once(wrapper "${installed_wrapper}"
    "bufferMapper.prepare (bufferSize);" "bufferMapper.prepare (bufferSize);\n        preparePieces (bufferSize);")
  # The original process becomes processBlockOfValidLength, behind a length check.
  tolvar_replace_once(wrapper "${installed_wrapper}"
    "tresult PLUGIN_API process (Vst::ProcessData& data) override" [=[tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        if (data.numSamples < 0)
            return kInvalidArgument;
        return processBlockOfValidLength (data);
    }

    tresult processBlockOfValidLength (Vst::ProcessData& data)]=])
  # After a state load, the values held for the host take the loaded ones.
  file(READ "${held_values}" held_values_text)
  tolvar_replace_once(wrapper "${installed_wrapper}"
    "void setParameterValue (Steinberg::int32 paramIndex, float value)" "${held_values_text}")
  tolvar_replace_once(wrapper "${installed_wrapper}"
    "pluginInstance->setStateInformation (data, static_cast<int> (size));"
    "pluginInstance->setStateInformation (data, static_cast<int> (size));\n\n        comPluginInstance->takeLoadedValues();")
  # Rendering offline, the processor takes host values from the render's blocks alone.
  tolvar_replace_once(wrapper "${installed_wrapper}"
    "if (! owner.vst3IsPlaying)"
    "if (! owner.vst3IsPlaying && ! (owner.getPluginInstance() != nullptr && owner.getPluginInstance()->isNonRealtime()))")
  # The controller leaves the processor and empties its parameters between two of the plug-in's
  # messages.
  tolvar_replace_once(wrapper "${installed_wrapper}"
    "        if (auto* pluginInstance = getPluginInstance())\n            pluginInstance->removeListener (this);"
    [=[       #if JUCE_LINUX || JUCE_BSD
        const MessageManagerLock lockedWhileTheControllerIsTakenDown;
       #endif

        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);]=])
  # Its own headers by full path, as the copy lives elsewhere.
  string(FIND "${wrapper}" "#include \"../utility/" relative)
  if(relative EQUAL -1)
    message(FATAL_ERROR "${installed_wrapper} no longer includes \"../utility/\": see cmake/Vst3WrapperPatch.cmake")
  endif()
  string(REPLACE "#include \"../utility/" "#include \"${client}/utility/" wrapper "${wrapper}")
  tolvar_write_patched("${wrapper_copy}" "${installed_wrapper}" "${wrapper}")

  set_source_files_properties(${wrapper_source} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE "${wrapper_copy}")
  # A source file's include folders come as -I, which the compiler searches before the -isystem
  # folder of the installed modules.
  set_property(SOURCE "${wrapper_copy}" APPEND PROPERTY INCLUDE_DIRECTORIES "${copy_root}")
  set_property(SOURCE "${wrapper_copy}" APPEND PROPERTY OBJECT_DEPENDS "${common_copy}")
endfunction()
