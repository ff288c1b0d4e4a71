#!/usr/bin/env bash
# The engine library stays free of editor code: no engine source includes an editor header, and no
# engine object refers to a symbol that only the editor library or JUCE's GUI modules define.
# Arguments: the src/ folder, then the engine, editor, JUCE engine-part and JUCE GUI-part archives.
set -euo pipefail
src=$1 engine=$2 editor=$3 juce_engine=$4 juce_gui=$5
status=0

if grep -rnE --include='*.cpp' --include='*.h' --exclude-dir=ui '#include[[:space:]]*"(ui/[^"]*|PluginEditor\.h)"' "$src" \
     | grep -vE "^$src/PluginEditor\.(cpp|h):"; then
  echo "engine sources include editor headers (above)"
  status=1
fi

defined() { nm --defined-only --extern-only "$@" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm --undefined-only "$engine" 2>/dev/null | awk 'NF >= 2 { print $NF }' | sort -u > "$work/used"
defined "$editor" "$juce_gui" > "$work/editor"
defined "$engine" "$juce_engine" > "$work/engine"
# JUCE 7's juce_Colours.h (reached through juce_audio_processors.h) defines its colour constants in
# every file that includes it, each built by the GUI part's Colour constructor at start-up.
comm -12 "$work/used" "$work/editor" | comm -23 - "$work/engine" | grep -vxE '_ZN4juce6ColourC[12]Ej' > "$work/crossing" || true
if [[ -s "$work/crossing" ]]; then
  echo "engine objects refer to editor or GUI symbols:"
  c++filt < "$work/crossing" | head -50
  status=1
fi
[[ -s "$work/used" && -s "$work/editor" ]] || { echo "no symbols read"; status=1; }
exit $status
