/*
 * Tests how a TolvarAudioProcessor saves, restores, migrates and rearranges its state. State
 * travels on two levels: getFullState and setFullState exchange a ValueTree, while
 * getStateInformation and setStateInformation wrap that tree, a snapshot bank and some session
 * attributes as XML text in a binary envelope. The helpers at the top build such envelopes,
 * well-formed or damaged, and feed them in; the tests then compare parameter values, fingerprints,
 * trees or raw bytes. Parameter edits reach the trees with a delay and rebuilds are deferred, so
 * the order of setting, copying and applying matters in many tests. The fixture gives each test
 * its own processor, and a second processor usually plays the host reopening a session.
 */
#include "PluginProcessor.h"
#include "XmlTextWriter.h"
#include "effects/EchoChamber.h"
#include "support/ParameterAccess.h"
#include "support/MessageLoop.h"
#include "support/RandomParameters.h"
#include "support/UserDataFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvar
{
namespace
{
// This and set() work on processor.parameters. Settings such as slot.2.delay.feedback live in
// effectParameters instead, so tests that need one of those call test::setValue on that tree.
float valueOf (TolvarAudioProcessor& processor, const juce::String& id) { return test::valueOf (processor.parameters, id); }

void set (TolvarAudioProcessor& processor, const juce::String& id, float value)
{
    test::setValue (processor.parameters, id, value);
}

juce::MemoryBlock sessionOf (TolvarAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::MemoryBlock blobOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    // The parse result is dereferenced unchecked, so the text has to be well-formed XML. Anything
    // else goes through rawBlob.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

// The envelope around any bytes, for texts that are not well-formed XML.
juce::MemoryBlock rawBlob (const void* text, size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Layout of the envelope: four bytes of magic number, four bytes of text length, both
    // little-endian, then the text and one zero byte. That is 9 bytes around the text, so 40 bytes
    // of XML make a block of 49.
    out.writeInt (0x21324356);
    // The length counts the text alone, without the header or the closing zero.
    out.writeInt (static_cast<int> (size));
    out.write (text, size);
    out.writeByte (0);
    return block;
}

// Measured in UTF-8 bytes, not characters: an accented letter such as the one in "Café" counts as
// two.
juce::MemoryBlock rawBlob (const juce::String& text) { return rawBlob (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

void apply (TolvarAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Runs one block of silence through the processor to show that the state it now holds can be
// rendered. A failing assertion returns from this helper, not from the test that called it.
void processSilence (TolvarAudioProcessor& processor)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
}

class ProcessorState : public ::testing::Test
{
protected:
    ModulationEngine& modulation() { return processor.modulation; }

    // Declared before the processor, so it is constructed first and destroyed last: the processor
    // lives entirely within the lifetime of this folder.
    test::UserDataFolder data;
    TolvarAudioProcessor processor;
};

// A first load may change the state by switching empty slots off. Doing that before any value is
// set makes the saved state one that loads back unchanged, so that fingerprint and tree can be
// compared exactly.
TEST_F (ProcessorState, FullStateRoundTripIsIdentity)
{
    processor.setFullState (processor.getFullState()); // empty slots switch off once
    set (processor, "slot.0.mix", 42.5f);
    set (processor, "input_gain", -3.0f);
    set (processor, "slot.4.law", 2.0f);
    const auto fingerprint = processor.parameterFingerprint();

    const auto state = processor.getFullState();
    EXPECT_EQ (static_cast<int> (state.getProperty ("stateVersion")), 15);
    EXPECT_TRUE (state.hasType ("TolvarState"));

    // Moves one value away from what was saved, 42.5 to 3, so that the load below has something to
    // restore.
    set (processor, "slot.0.mix", 3.0f);
    processor.setFullState (state);
    EXPECT_EQ (processor.parameterFingerprint(), fingerprint);
    EXPECT_TRUE (processor.getFullState().isEquivalentTo (state));
}

TEST_F (ProcessorState, MissingParametersTakeDefaultsButBypassAndSoloStay)
{
    set (processor, "output_gain", 5.0f);
    set (processor, "bypass", 1.0f);
    set (processor, "master.bass.solo", 1.0f);
    set (processor, "slot.2.type", 3.0f);
    // This state says nothing about output_gain, bypass or the solo. The first must fall back from
    // 5 to its default 0, while the other two keep what the user set.
    processor.setFullState (juce::ValueTree::fromXml ("<TolvarState stateVersion=\"15\">"
                                                      "<PARAM id=\"slot.2.type\" value=\"0\"/>"
                                                      "<PARAM id=\"slot.2.enabled\" value=\"1\"/>"
                                                      "<PARAM id=\"no.such.parameter\" value=\"7\"/></TolvarState>"));
    EXPECT_EQ (valueOf (processor, "output_gain"), 0.0f);
    EXPECT_EQ (valueOf (processor, "bypass"), 1.0f);
    EXPECT_EQ (valueOf (processor, "master.bass.solo"), 1.0f);
    EXPECT_EQ (valueOf (processor, "slot.2.enabled"), 0.0f); // an empty slot is switched off
    EXPECT_EQ (valueOf (processor, "slot.0.type"), 2.0f);    // its default

    // An id that no parameter has is carried along in the tree and written out again, so loading
    // and saving does not lose it.
    const auto again = processor.getFullState();
    EXPECT_EQ (static_cast<int> (again.getChildWithProperty ("id", "no.such.parameter").getProperty ("value")), 7);
}

// The values reach the processor as text, as they would from an edited file. Finite numbers
// outside a range go to its nearest end, and what is not a finite number takes the default. The
// root's name is matched without regard to case and comes out in its normal spelling.
TEST_F (ProcessorState, HostileValuesAreClampedOrDefaulted)
{
    processor.setFullState (juce::ValueTree::fromXml ("<tolvarstate stateVersion=\"15\" extra=\"kept\">"
                                                      "<PARAM id=\"input_gain\" value=\"1e20\"/>"
                                                      "<PARAM id=\"output_gain\" value=\"nan\"/>"
                                                      "<PARAM id=\"slot.1.mix\" value=\"-inf\"/>"
                                                      "<PARAM id=\"slot.3.type\" value=\"1e9\"/>"
                                                      "<PARAM id=\"slot.5.gain\" value=\"loud\"/>"
                                                      "<PARAM id=\"slot.6.gain\"/>"
                                                      "<Stray><Deeper/></Stray></tolvarstate>"));
    // 1e20 is finite and therefore clamped to the upper end, 24.
    EXPECT_EQ (valueOf (processor, "input_gain"), 24.0f);
    EXPECT_EQ (valueOf (processor, "output_gain"), 0.0f);
    // Minus infinity is not clamped to the lower end: the mix gets its default of 100.
    EXPECT_EQ (valueOf (processor, "slot.1.mix"), 100.0f);
    // 1e9 is clamped to the highest type, 87.
    EXPECT_EQ (valueOf (processor, "slot.3.type"), 87.0f);
    // Text that is no number and a PARAM without a value attribute, as for slot 6 below, both end
    // at the default.
    EXPECT_EQ (valueOf (processor, "slot.5.gain"), 0.0f);
    EXPECT_EQ (valueOf (processor, "slot.6.gain"), 0.0f);
    const auto state = processor.getFullState();
    EXPECT_TRUE (state.hasType ("TolvarState"));
    EXPECT_EQ (state.getProperty ("extra").toString(), "kept");
    processSilence (processor);
}

TEST_F (ProcessorState, KeepingUndoKeepsTheHistoryWhileADirectLoadClearsIt)
{
    // Copying the state writes pending values back into the trees, as their timers do later.
    const auto state = processor.getFullState();
    // Begun after the copy above, so that values still pending from construction are not counted
    // as part of this edit.
    processor.undoManager.beginNewTransaction ("edit");
    set (processor, "slot.0.mix", 20.0f);
    // Writes the new mix into the tree now, which is what gives the undo manager an action.
    // Without this the assertion below would depend on when the timer runs.
    processor.copyParameterState();
    ASSERT_TRUE (processor.undoManager.canUndo());

    processor.changeStateKeepingUndo ([&] { processor.setFullState (state); });
    // Flushes once more after the load, so that a late write-back would show up in the checks that
    // follow.
    processor.copyParameterState();
    EXPECT_TRUE (processor.undoManager.canUndo());
    // The topmost transaction is still the user's own edit: the load put no named step above it.
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "edit");
    // The flag holds only for the duration of the callback. If it stayed set, the direct load
    // below would keep the history as well.
    EXPECT_FALSE (processor.keepUndo);

    processor.setFullState (state);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

juce::String textOf (const juce::MemoryBlock& session)
{
    // Skips the 8 bytes of header and leaves out the closing zero, 9 bytes in all: a block of 49
    // bytes gives back its 40 bytes of text.
    return juce::String::fromUTF8 (static_cast<const char*> (session.getData()) + 8, static_cast<int> (session.getSize()) - 9);
}

// A state whose layout the trees already have is taken in place, any other replaces them; the
// trees come out the same either way, byte for byte, and stay connected to their parameters.
TEST_F (ProcessorState, StatesTakenInPlaceOrByReplacingLeaveTheSameTrees)
{
    // Compares trees as written text. Comparing them as values would miss a 1.0e-20 left standing
    // where 0.0 belongs.
    const auto treeBytes = [] (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        XmlTextWriter xml (block);
        xml.element (tree);
        xml.finish();
        return block;
    };
    // A fixed seed repeats the same values on every run, while successive calls of randomState
    // continue the sequence and so give different states.
    juce::Random random (21);
    const auto randomState = [&]
    {
        test::randomiseParameters (processor, random);
        auto state = processor.getFullState();
        state.setProperty ("extra", 0.0, nullptr);
        return state;
    };
    const auto target = randomState();
    auto sameLayout = randomState();
    // Removed first because setting a property to a value that compares equal to the held one
    // leaves the old value in place, and 1.0e-20 compares equal to 0.0.
    sameLayout.removeProperty ("extra", nullptr);
    sameLayout.setProperty ("extra", 1.0e-20, nullptr); // equal to 0 as a var, but written otherwise
    auto otherLayout = randomState();
    otherLayout.setProperty ("stateVersion", "15", nullptr);
    const int last = otherLayout.getNumChildren() - 2; // the last PARAM, an effect one, before the modulation
    // The two moves exchange the first child and the last PARAM. With A B C D and the modulation
    // M, last is 3: the first move gives D A B C M, and moving index 1 to 3 then gives D B C A M.
    // The modulation stays at the end.
    otherLayout.moveChild (last, 0, nullptr);         // changes the order of the effect tree
    otherLayout.moveChild (1, last, nullptr);         // and of the host tree
    // A child that no parameter owns, placed in the middle of the PARAMs, makes the layout differ
    // from the trees' own.
    auto foreign = sameLayout.createCopy();
    foreign.addChild (juce::ValueTree ("Foreign"), 5, nullptr);
    auto otherProperties = sameLayout.createCopy(); // in place all the same
    otherProperties.removeProperty ("extra", nullptr);
    otherProperties.setProperty ("gone", 1, nullptr);

    test::UserDataFolder folder;
    TolvarAudioProcessor replaced, inPlace, afterForeign, afterOtherProperties;
    // Each processor first takes a different starting state, so that the common target loaded
    // below meets trees of four different shapes. The one called replaced serves as the reference.
    replaced.setFullState (otherLayout);
    inPlace.setFullState (sameLayout);
    afterForeign.setFullState (foreign);
    afterOtherProperties.setFullState (otherProperties);
    for (auto* p : { &replaced, &inPlace, &afterForeign, &afterOtherProperties })
    {
        // Gives each processor an edit that can be undone and a value that differs from the
        // target, so that the load has both a history to clear and a value to overwrite.
        p->undoManager.beginNewTransaction ("edit");
        set (*p, "slot.0.mix", 20.0f);
        p->copyParameterState();
        p->setFullState (target);
        EXPECT_FALSE (p->undoManager.canUndo());
    }
    for (auto* p : { &inPlace, &afterForeign, &afterOtherProperties })
    {
        // The trees take the proxies' new bindings at their next write-back, as after any load.
        p->copyParameterState();
        // The reference has to be flushed too before the bytes are compared, or its trees could
        // still lack values that the other side has written.
        replaced.copyParameterState();
        EXPECT_EQ (p->parameterFingerprint(), replaced.parameterFingerprint());
        EXPECT_TRUE (treeBytes (p->parameters.state) == treeBytes (replaced.parameters.state));
        EXPECT_TRUE (treeBytes (p->effectParameters.state) == treeBytes (replaced.effectParameters.state));
        EXPECT_TRUE (sessionOf (*p) == sessionOf (replaced));

        // Checks the connection in both directions: a value written into the host tree must reach
        // its parameter, and an effect parameter that is set must appear in the next copy of the
        // state. The reference is left alone, so the next processor is compared with the same
        // bytes.
        p->parameters.state.getChildWithProperty ("id", "output_gain").setProperty ("value", -12.0, nullptr);
        EXPECT_EQ (valueOf (*p, "output_gain"), -12.0f);
        test::setValue (p->effectParameters, "slot.2.delay.feedback", 0.5f);
        EXPECT_EQ (static_cast<float> (p->copyParameterState().getChildWithProperty ("id", "slot.2.delay.feedback")["value"]), 0.5f);
    }
}

TEST_F (ProcessorState, FingerprintIgnoresOnlyBypass)
{
    const auto start = processor.parameterFingerprint();
    set (processor, "bypass", 1.0f);
    EXPECT_EQ (processor.parameterFingerprint(), start);
    // Loading a state leaves both bypass and solo alone, yet the solo counts in the fingerprint
    // and bypass does not.
    set (processor, "master.bass.solo", 1.0f);
    EXPECT_NE (processor.parameterFingerprint(), start);
}

// A host may save in the same moment it changes a slot's type, before the rebuild that change
// asks for has run: what it reads of the slot's controls then is what that save restores.
TEST_F (ProcessorState, ASaveRightAfterATypeChangeHoldsTheReboundControls)
{
    constexpr int slot = 8;
    set (processor, pid::slotTypeID (slot), static_cast<float> (pid::Doubler));
    auto& firstControl = *processor.parameters.getParameter (pid::slotControlID (slot, 0));
    // Follows the type change with no rebuild and no message loop in between, which is the moment
    // the test is about.
    firstControl.setValueNotifyingHost (0.25f);
    const auto saved = sessionOf (processor);

    TolvarAudioProcessor restored;
    apply (restored, saved);
    // Compares all controls, although only the first was set: the others must come back with the
    // value that is read right after the type change.
    for (int control = 0; control < SlotControls::numControls; ++control)
    {
        const auto id = pid::slotControlID (slot, control);
        EXPECT_EQ (restored.parameters.getParameter (id)->getValue(), processor.parameters.getParameter (id)->getValue()) << id;
    }
}

TEST_F (ProcessorState, InvalidStateChangesNothing)
{
    // Cleared by hand, so that a request left over from construction cannot be mistaken for one
    // made by the load.
    processor.resetRequested = false;
    const auto fingerprint = processor.parameterFingerprint();
    processor.setFullState ({});
    EXPECT_FALSE (processor.resetRequested.load());
    EXPECT_EQ (processor.parameterFingerprint(), fingerprint);
    // The counterpart: a valid state asks for a reset even when it is the processor's own, so the
    // flag staying false above was due to the invalid tree.
    processor.setFullState (processor.getFullState());
    EXPECT_TRUE (processor.resetRequested.load());
}

TEST_F (ProcessorState, SessionBlobIsJuceXmlInBinary)
{
    processor.masterLocked = true;
    // No name is passed here. The session is nevertheless expected to show "Half Plate", the last
    // part of the key.
    processor.presets.restoreCurrent ("factory:Reverb/Plates & Springs/Half Plate", {});
    const auto block = sessionOf (processor);
    // Has to stop the test here, because the unsigned size minus 9 used below would wrap round for
    // a smaller block.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), static_cast<juce::uint32> (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TolvarState");
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 15);
    EXPECT_EQ (xml->getStringAttribute ("masterLocked"), "1");
    EXPECT_EQ (xml->getStringAttribute ("latencyMode"), "normal");
    EXPECT_EQ (xml->getStringAttribute ("presetKey"), "factory:Reverb/Plates & Springs/Half Plate");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Half Plate");
    // The bank is the last child of the root, behind the parameters and the modulation.
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "Snapshots");
}

// The session as JUCE writes it: the live state with the bank appended and the session
// attributes set, converted to XmlElement and written into the envelope.
juce::MemoryBlock sessionAsJuceWritesIt (TolvarAudioProcessor& processor)
{
    auto state = processor.getFullState();
    juce::ValueTree bank ("Snapshots");
    bank.setProperty ("current", processor.snapshots.current, nullptr);
    for (size_t i = 0; i < processor.snapshots.items.size(); ++i)
    {
        const auto& item = processor.snapshots.items[i];
        juce::ValueTree snapshot ("Snapshot");
        snapshot.setProperty ("copyOf", item.copyOf, nullptr);
        // The current snapshot is saved with the live state, not with what its item holds, since
        // edits made after it was selected exist only in the live state.
        const auto stored = static_cast<int> (i) == processor.snapshots.current ? processor.getFullState() : item.state;
        // An item without a state is written as a Snapshot element with no child. A stored state
        // is copied before it is appended, because a ValueTree can have only one parent.
        if (stored.isValid())
            snapshot.appendChild (stored.createCopy(), nullptr);
        bank.appendChild (snapshot, nullptr);
    }
    state.appendChild (bank, nullptr);
    // The order of these calls shows in the bytes: a ValueTree writes its properties in the order
    // in which they were first set, and one that already exists keeps its place.
    state.setProperty ("masterLocked", processor.masterLocked.load(), nullptr);
    state.setProperty ("latencyMode", processor.lowLatency.load() ? "low" : "normal", nullptr);
    state.setProperty ("presetKey", processor.presets.shownKey(), nullptr);
    state.setProperty ("presetName", processor.presets.shownName(), nullptr);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), block);
    return block;
}

TEST_F (ProcessorState, SessionBytesAreWhatJuceWritesForTheSessionTree)
{
    const auto expectSameBytes = [this] (const char* what)
    {
        SCOPED_TRACE (what);
        // Has to come before the JUCE version, whose getFullState writes pending values back into
        // the trees. In the other order, a session that misses such values would go unnoticed.
        const auto ours = sessionOf (processor);
        const auto juces = sessionAsJuceWritesIt (processor);
        ASSERT_EQ (ours.getSize(), juces.getSize());
        EXPECT_TRUE (ours == juces);
    };
    expectSameBytes ("fresh");

    juce::Random random (12);
    test::randomiseParameters (processor, random);
    processor.masterLocked = true;
    processor.lowLatency = true;
    // The name holds an accented letter, an ampersand, quotes and angle brackets, so the escaping
    // has to match byte for byte as well.
    processor.presets.restoreCurrent ({}, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 & \"Bar\" <1>")));
    // The second item has no state and is not the current one, which covers the Snapshot element
    // without a child.
    processor.snapshots.items = { { processor.getFullState(), -1 }, { {}, 0 }, { processor.getFullState(), 1 } };
    processor.snapshots.current = 2;
    expectSameBytes ("busy, three snapshots");

    // A restored session leaves its latency mode and any foreign root attribute on the tree.
    auto restored = sessionOf (processor);
    apply (processor, restored);
    processor.parameters.state.setProperty ("extra", "kept", nullptr);
    expectSameBytes ("after a restore");

    // Values the parameter trees have not written back yet: the session is taken first.
    test::randomiseParameters (processor, random);
    expectSameBytes ("values still pending");
}

TEST_F (ProcessorState, SessionReadsTheSameWhicheverReaderTakesIt)
{
    // A comment sends the same session through the general XML reader.
    juce::Random random (5);
    test::randomiseParameters (processor.effectHost.getParameters(), random);
    set (processor, "slot.3.type", 12.0f);
    processor.setFullState (processor.getFullState()); // empty slots switch off once
    processor.masterLocked = true;
    processor.snapshots.items = { { processor.getFullState(), -1 }, { processor.getFullState(), 0 } };
    processor.snapshots.current = 1;
    const auto plain = sessionOf (processor);
    auto text = juce::String::fromUTF8 (static_cast<const char*> (plain.getData()) + 8, static_cast<int> (plain.getSize()) - 9);
    // The search for the closing bracket starts at the root's tag, because an XML declaration in
    // front of it ends with the same character. The comment inserted at this position thus becomes
    // the first thing inside the root.
    const auto rootEnd = text.indexOfChar (text.indexOf ("<TolvarState"), '>') + 1;
    const auto commented = rawBlob (text.substring (0, rootEnd) + "<!-- general -->" + text.substring (rootEnd));

    test::UserDataFolder folder;
    TolvarAudioProcessor viaPlain, viaGeneral;
    apply (viaPlain, plain);
    apply (viaGeneral, commented);
    EXPECT_EQ (viaPlain.parameterFingerprint(), processor.parameterFingerprint());
    EXPECT_EQ (viaGeneral.parameterFingerprint(), processor.parameterFingerprint());
    EXPECT_TRUE (viaGeneral.masterLocked.load());
    ASSERT_EQ (viaPlain.snapshots.items.size(), 2u);
    ASSERT_EQ (viaGeneral.snapshots.items.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE (viaPlain.snapshots.items[i].state.isEquivalentTo (viaGeneral.snapshots.items[i].state)) << i;
    EXPECT_TRUE (viaPlain.getFullState().isEquivalentTo (viaGeneral.getFullState()));
}

// A busy session whose first snapshot holds a foreign PARAM with text that needs escaping.
juce::MemoryBlock sessionWithSnapshots (TolvarAudioProcessor& processor)
{
    juce::Random random (8);
    test::randomiseParameters (processor.effectHost.getParameters(), random);
    auto first = processor.getFullState();
    juce::ValueTree note ("PARAM");
    note.setProperty ("id", "note", nullptr);
    note.setProperty ("value", juce::String (juce::CharPointer_UTF8 ("a<b & \"c\" caf\xc3\xa9\n")), nullptr);
    // Put among the PARAMs, where a reader that expects known ids in a known order meets it
    // midway.
    first.addChild (note, 3, nullptr);
    // Set after the first state was taken, so the first snapshot differs from the other two in its
    // output gain, and recalling it has a visible effect.
    set (processor, "output_gain", -4.0f);
    processor.snapshots.items = { { first, -1 }, { processor.getFullState(), 0 }, { processor.getFullState(), 1 } };
    processor.snapshots.current = 1;
    return sessionOf (processor);
}


TEST_F (ProcessorState, SnapshotsReadInAnyLayoutAreWrittenBackAsTheirTreesAndRecalledAlike)
{
    const auto plain = sessionWithSnapshots (processor);
    const auto text = textOf (plain);
    const auto afterRoot = text.indexOfChar (text.indexOf ("<TolvarState"), '>') + 1;
    // The space matters: without it the search would stop at the opening tag of the Snapshots
    // element that surrounds the bank.
    const auto firstSnapshot = text.indexOf ("<Snapshot ");
    struct Layout { const char* what; juce::MemoryBlock session; };
    // Four spellings of one session. The third replaces the quote entity by a numeric reference
    // with the same meaning, and only from the first snapshot on, so that the text before it stays
    // as written.
    const Layout layouts[] = {
        { "as written", plain },
        { "indented by JUCE", rawBlob (juce::AudioProcessor::getXmlFromBinary (plain.getData(), static_cast<int> (plain.getSize()))->toString()) },
        { "a snapshot with other references", rawBlob (text.substring (0, firstSnapshot) + text.substring (firstSnapshot).replace ("&quot;", "&#34;")) },
        { "through the general reader", rawBlob (text.substring (0, afterRoot) + "<!-- general -->" + text.substring (afterRoot)) },
    };

    test::UserDataFolder folder;
    TolvarAudioProcessor reference;
    apply (reference, plain);
    // Taken from a processor that loaded the plain session, so that the layouts are measured
    // against a reload rather than against the processor that made them.
    const auto expected = sessionOf (reference);
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.what);
        TolvarAudioProcessor restored;
        apply (restored, layout.session);
        ASSERT_EQ (restored.snapshots.items.size(), 3u);
        const auto written = sessionOf (restored);
        // Whatever spacing or references the snapshots arrived with, saving must give the normal
        // form again, not an echo of the text that was read.
        EXPECT_TRUE (written == expected);
        EXPECT_TRUE (written == sessionAsJuceWritesIt (restored));

        // Snapshot 1 is the current one and already live, so the other two are recalled. Number 0
        // brings back the earlier output gain and the foreign PARAM.
        for (const size_t i : { 2u, 0u })
        {
            restored.setFullState (restored.snapshots.items[i].state);
            reference.setFullState (reference.snapshots.items[i].state);
            EXPECT_EQ (restored.parameterFingerprint(), reference.parameterFingerprint()) << i;
            EXPECT_TRUE (restored.getFullState().isEquivalentTo (reference.getFullState())) << i;
        }
    }
}

// What the plain reader refuses in a snapshot sends the whole session to the general reader.
TEST_F (ProcessorState, ABrokenSnapshotIsJudgedWithItsWholeSession)
{
    const auto text = textOf (sessionWithSnapshots (processor));
    const auto snapshot = text.indexOf ("<Snapshot ");
    const auto param = text.indexOf (snapshot, "<PARAM ");
    // Seven is the length of the attribute's name, equals sign and opening quote: found at 100,
    // the value itself starts at 107.
    const auto value = text.indexOf (param, "value=\"") + 7;
    // States are nested, and the first closing tag after the snapshot's start belongs to that
    // snapshot's state, not to the root.
    const auto close = text.indexOf (snapshot, "</TolvarState>");
    // Replaces length characters at a position, and with length 0 just inserts. The closing tag is
    // 14 characters long, so the case that swaps it removes exactly that tag.
    const auto edited = [&text] (int at, int length, const juce::String& with)
    {
        return rawBlob (text.substring (0, at) + with + text.substring (at + length));
    };

    // The last field says whether the general reader, given the whole text, still makes a session
    // of it. It tolerates an unknown entity and a mismatched closing tag, but not markup in a
    // value or a text that ends early.
    struct Case { const char* what; juce::MemoryBlock session; bool applied; };
    const Case cases[] = {
        { "a comment in the snapshot", edited (param, 0, "<!-- x -->"), true },
        { "markup in a value", edited (value, 0, "<b>"), false },
        { "an unknown entity", edited (value, 0, "&nope;"), true },
        { "an unclosed tag", edited (param + 1, 0, "<"), false },
        { "a mismatched close tag", edited (close, 14, "</TolvarStat>"), true },
        { "cut inside the snapshot", rawBlob (text.substring (0, value)), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TolvarAudioProcessor fresh;
        // Starts with an output gain of 2 and two snapshots, where the session has -4 and three. A
        // session applied by halves would therefore show in one of the two checks.
        set (fresh, "output_gain", 2.0f);
        fresh.snapshots.items.resize (2);
        apply (fresh, c.session);
        EXPECT_EQ (valueOf (fresh, "output_gain"), c.applied ? -4.0f : 2.0f);
        EXPECT_EQ (fresh.snapshots.items.size(), c.applied ? 3u : 2u);
        if (c.applied)
        {
            // The first snapshot is the one that was edited, so finding its foreign PARAM shows
            // that the snapshot was read in full and not replaced by an empty one.
            EXPECT_TRUE (fresh.snapshots.items[0].state.get().getChildWithProperty ("id", "note").isValid());
        }
    }
}

TEST_F (ProcessorState, SessionChecksRejectWhatIsNotOurs)
{
    // Builds a minimal session with two marks that tell whether it was applied, the gain of -7 and
    // the master lock. An empty version leaves the attribute out altogether.
    const auto valid = [] (const juce::String& root, const juce::String& version)
    {
        return blobOf ("<" + root + (version.isEmpty() ? juce::String() : " stateVersion=\"" + version + "\"")
                       + " masterLocked=\"1\"><PARAM id=\"output_gain\" value=\"-7\"/></" + root + ">");
    };
    const auto withMagic = [] (juce::MemoryBlock block, juce::uint32 magic)
    {
        // Overwrites the first word of a copy of the block. The swap keeps the stored bytes
        // little-endian on any machine.
        static_cast<juce::uint32*> (block.getData())[0] = juce::ByteOrder::swapIfBigEndian (magic);
        return block;
    };
    const auto withLength = [] (juce::MemoryBlock block, juce::int32 length)
    {
        // The second word, bytes 4 to 7, holds the length of the text.
        static_cast<juce::int32*> (block.getData())[1] = static_cast<juce::int32> (juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (length)));
        return block;
    };
    const auto truncated = [] (juce::MemoryBlock block, size_t size)
    {
        // Counts from the start of the envelope: 8 leaves the bare header, and 40 leaves 32 bytes
        // of text, in which the root is never closed.
        block.setSize (size);
        return block;
    };
    // A hundred thousand open tags would need as many nested calls from a reader that recurses for
    // each level, so the text has to be refused before that.
    juce::String deep = "<TolvarState stateVersion=\"15\">";
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    // The entity refers to itself twice, so each round of expansion would double the text without
    // ever ending.
    const juce::String entities = "<!DOCTYPE TolvarState [<!ENTITY a \"&a;&a;\">]><TolvarState stateVersion=\"15\" presetName=\"&a;\"/>";
    // 0xf0 announces a UTF-8 character of four bytes, but the text ends right after it. The size
    // passed below leaves out the literal's own terminator, and a reader must not look for the
    // remaining three bytes beyond the end.
    const char cutCharacter[] = "<TolvarState stateVersion=\"15\" presetName=\"\xf0";
    juce::MemoryBlock garbage (4096);
    juce::Random (7).fillBitsRandomly (garbage.getData(), garbage.getSize());

    struct Case { const char* what; juce::MemoryBlock blob; bool applied; };
    // Versions 5 and 15 are the ends of the accepted range, 4 and 16 their neighbours outside. A
    // length greater than the data is cut to what is there, while zero or a negative length is
    // refused.
    const Case cases[] = {
        { "version 15", valid ("TolvarState", "15"), true },
        { "version 5", valid ("TolvarState", "5"), true },
        { "lower-case root", valid ("tolvarstate", "15"), true },
        { "length beyond the data is cut", withLength (valid ("TolvarState", "15"), 1 << 30), true },
        { "version 4", valid ("TolvarState", "4"), false },
        { "version 16", valid ("TolvarState", "16"), false },
        { "no version", valid ("TolvarState", ""), false },
        { "other root", valid ("SomethingElse", "15"), false },
        { "8 bytes", truncated (valid ("TolvarState", "15"), 8), false },
        { "wrong magic", withMagic (valid ("TolvarState", "15"), 0x21324357), false },
        { "length 0", withLength (valid ("TolvarState", "15"), 0), false },
        { "negative length", withLength (valid ("TolvarState", "15"), -5), false },
        { "truncated text", truncated (valid ("TolvarState", "15"), 40), false },
        { "garbage", garbage, false },
        { "deep nesting", rawBlob (deep), false },
        { "entity expansion", rawBlob (entities), false },
        { "multi-byte character cut at the end", rawBlob (cutCharacter, sizeof (cutCharacter) - 1), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test::UserDataFolder folder;
        TolvarAudioProcessor fresh;
        // Gives the processor values that differ from those an applied session leaves behind, so
        // that both outcomes can be told apart: refused means that all of this stays.
        set (fresh, "output_gain", 2.0f);
        fresh.lowLatency = true;
        fresh.snapshots.items.resize (3);
        fresh.snapshots.current = 2;
        apply (fresh, c.blob);
        EXPECT_EQ (valueOf (fresh, "output_gain"), c.applied ? -7.0f : 2.0f);
        EXPECT_EQ (fresh.masterLocked.load(), c.applied);
        // The test sessions name neither a latency mode nor snapshots. Applied, they therefore
        // give normal latency and a bank of one, instead of leaving the previous values.
        EXPECT_EQ (fresh.lowLatency.load(), ! c.applied);
        EXPECT_EQ (fresh.snapshots.items.size(), c.applied ? 1u : 3u);
        processSilence (fresh);
    }
    // No data despite a size of 100: the call just has to return without reading.
    processor.setStateInformation (nullptr, 100);
}

TEST_F (ProcessorState, SnapshotsAreClampedOnRestore)
{
    const auto sessionWith = [] (const juce::String& snapshots)
    {
        return blobOf ("<TolvarState stateVersion=\"15\">" + snapshots + "</TolvarState>");
    };
    // The nested state may be empty but has to be present, since a Snapshot without one is
    // skipped.
    const auto snapshot = [] (int copyOf) { return "<Snapshot copyOf=\"" + juce::String (copyOf) + "\"><TolvarState/></Snapshot>"; };

    struct Case { const char* what; juce::String snapshots; std::vector<int> copyOf; int current; };
    // At most four snapshots are kept, the first ones. With three read, a copyOf of 7 becomes -1,
    // while 2 is within range and stays. The current index is clamped to the snapshots that
    // remain: 9 becomes 1 when there are two, and 1 becomes 0 when skipping leaves a single one.
    const Case cases[] = {
        { "six keep four", "<Snapshots current=\"3\">" + snapshot (-1) + snapshot (0) + snapshot (1) + snapshot (2) + snapshot (3) + snapshot (4) + "</Snapshots>",
          { -1, 0, 1, 2 }, 3 },
        { "copyOf out of range", "<Snapshots current=\"1\">" + snapshot (7) + snapshot (2) + snapshot (0) + "</Snapshots>", { -1, 2, 0 }, 1 },
        { "current below zero", "<Snapshots current=\"-2\">" + snapshot (-1) + snapshot (-1) + "</Snapshots>", { -1, -1 }, 0 },
        { "current past the end", "<Snapshots current=\"9\">" + snapshot (-1) + snapshot (0) + "</Snapshots>", { -1, 0 }, 1 },
        { "empty and foreign children are skipped", "<Snapshots current=\"1\"><Snapshot copyOf=\"0\"/><Other><TolvarState/></Other>"
                                                    + snapshot (-1) + "</Snapshots>", { -1 }, 0 },
        { "no snapshots element", {}, { -1 }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts each case with four items, so that leftovers of an earlier bank would show in the
        // count.
        processor.snapshots.items.resize (4);
        apply (processor, sessionWith (c.snapshots));
        std::vector<int> copyOf;
        for (const auto& item : processor.snapshots.items)
            copyOf.push_back (item.copyOf);
        EXPECT_EQ (copyOf, c.copyOf);
        EXPECT_EQ (processor.snapshots.current, c.current);
        // The bank must be taken off the tree before that becomes the live state, or it would turn
        // up inside every later state and snapshot.
        EXPECT_EQ (processor.getFullState().getChildWithName ("Snapshots").isValid(), false);
    }
    // Refers to the last case in the list, the one without a bank: it leaves one item that holds
    // no state.
    EXPECT_FALSE (processor.snapshots.items.front().state.isValid());
}

TEST_F (ProcessorState, SessionRoundTrip)
{
    processor.setFullState (processor.getFullState());
    set (processor, "slot.1.type", 8.0f);
    set (processor, "master.mix", 61.0f);
    processor.masterLocked = true;
    processor.lowLatency = true;
    // The second item is left empty on purpose. It becomes the current one, so saving has to fill
    // it with the live state, which is checked after the restore.
    processor.snapshots.items = { { processor.getFullState(), -1 }, { {}, 0 }, { processor.getFullState(), 1 } };
    processor.snapshots.current = 1;
    processor.presets.loadUndoably (processor.presets.initState, "Init", -1, "Init");
    // Set again after the preset load, so that the live state compared below holds 61 whatever the
    // load did to it.
    set (processor, "master.mix", 61.0f);
    const auto fingerprint = processor.parameterFingerprint();
    const auto live = processor.getFullState();
    const auto block = sessionOf (processor);

    test::UserDataFolder folder;
    TolvarAudioProcessor restored;
    apply (restored, block);
    EXPECT_EQ (restored.parameterFingerprint(), fingerprint);
    EXPECT_TRUE (restored.masterLocked.load());
    EXPECT_TRUE (restored.lowLatency.load());
    EXPECT_EQ (restored.presets.currentIndex, -1);
    EXPECT_EQ (restored.presets.shownName(), "Init");
    ASSERT_EQ (restored.snapshots.items.size(), 3u);
    EXPECT_EQ (restored.snapshots.current, 1);
    EXPECT_TRUE (restored.snapshots.items[1].state.isEquivalentTo (live)); // the live state of the current one
    EXPECT_EQ (restored.snapshots.items[1].copyOf, 0);
    EXPECT_EQ (restored.snapshots.items[2].copyOf, 1);
    EXPECT_FALSE (restored.undoManager.canUndo());
    // Saved again, it is what was saved: a host reopening and saving a session changes nothing.
    EXPECT_TRUE (sessionOf (restored) == block);

    // Latency mode: only an exact "low" is low.
    for (const char* mode : { "LOW", "normal", "" })
    {
        // Set back to low before each load, so that a false afterwards is the work of that load.
        restored.lowLatency = true;
        apply (restored, blobOf (juce::String ("<TolvarState stateVersion=\"15\" latencyMode=\"") + mode + "\"/>"));
        EXPECT_FALSE (restored.lowLatency.load()) << mode;
    }
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
// A host plays a restored session from its very next block: the loaded chain and its latency are
// in place when the call returns, before the message loop turns again.
TEST_F (ProcessorState, ARestoredSessionIsInPlaceWhenTheCallReturns)
{
    processor.prepareToPlay (48000.0, 256);
    set (processor, "slot.1.type", 8.0f);
    set (processor, "master.drive.on", 1.0f);
    // The changed chain takes effect through the message loop, so the loop is run until a latency
    // is reported. The saved processor then serves as the finished example for the restored one.
    ASSERT_TRUE (test::pumpUntil ([&] { return processor.getLatencySamples() != 0; }));
    const auto* saved = processor.graph.getCurrentCore();
    ASSERT_NE (saved, nullptr);
    const auto block = sessionOf (processor);

    test::UserDataFolder folder;
    TolvarAudioProcessor restored;
    restored.prepareToPlay (48000.0, 256);
    // Completes the restored processor's own first build, so that the change seen later comes from
    // the session and not from work still waiting.
    restored.applyPendingUpdates();
    const auto* before = restored.graph.getCurrentCore();
    ASSERT_NE (before, nullptr);
    // If the two processors already had the same number of stages or the same latency, the
    // comparisons after the load would prove nothing.
    ASSERT_NE (before->stages.size(), saved->stages.size());
    ASSERT_NE (restored.getLatencySamples(), processor.getLatencySamples());

    apply (restored, block);
    // Fetched again rather than reusing the earlier pointer, because the load may put a different
    // core in its place. No pending update is run in between.
    const auto* after = restored.graph.getCurrentCore();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->stages.size(), saved->stages.size());
    EXPECT_EQ (restored.getLatencySamples(), processor.getLatencySamples());
}

TEST_F (ProcessorState, SwapExchangesEverySlotParameterButNotTheRouting)
{
    // Clears away waiting rebuilds, here and again after the settings, so that the one found
    // pending after the swap was asked for by the swap.
    processor.applyPendingUpdates();
    set (processor, "slot.2.type", 2.0f);
    set (processor, "slot.2.mix", 30.0f);
    set (processor, "slot.2.env.b.rate", 4.0f);
    set (processor, "slot.5.type", 8.0f);
    set (processor, "slot.5.gain", -6.0f);
    set (processor, "route.2.branch", 1.0f);
    processor.applyPendingUpdates();

    processor.swapSlots (2, 5);
    EXPECT_EQ (valueOf (processor, "slot.2.type"), 8.0f);
    EXPECT_EQ (valueOf (processor, "slot.5.type"), 2.0f);
    EXPECT_EQ (valueOf (processor, "slot.5.mix"), 30.0f);
    // Slot 5's mix was never touched, so slot 2 receives the default of 100 in exchange for its
    // 30.
    EXPECT_EQ (valueOf (processor, "slot.2.mix"), 100.0f);
    EXPECT_EQ (valueOf (processor, "slot.2.gain"), -6.0f);
    EXPECT_EQ (valueOf (processor, "slot.5.env.b.rate"), 4.0f);
    EXPECT_EQ (valueOf (processor, "route.2.branch"), 1.0f); // the routing stays with the position
    EXPECT_EQ (valueOf (processor, "route.5.branch"), 0.0f);
    EXPECT_EQ (processor.slotControls.getBoundType (2), 8);
    EXPECT_EQ (processor.slotControls.getBoundType (5), 2);
    // Back at 0 when the swap is done. A value left above that would mean the suppression outlasts
    // the call.
    EXPECT_EQ (processor.slotControls.suppress.load(), 0);
    EXPECT_TRUE (processor.isRebuildPending()); // one rebuild for the changed types
    processor.applyPendingUpdates();

    // Equal types trade their settings without asking for a rebuild.
    set (processor, "slot.7.type", 8.0f);
    // Slot 2 holds type 8 since the first swap, so slots 2 and 7 have equal types and differ in
    // their mix, among other settings.
    set (processor, "slot.7.mix", 12.0f);
    processor.applyPendingUpdates();
    processor.swapSlots (2, 7);
    EXPECT_EQ (valueOf (processor, "slot.2.mix"), 12.0f);
    EXPECT_FALSE (processor.isRebuildPending());

    const auto fingerprint = processor.parameterFingerprint();
    // A slot with itself, an index below zero and one past the end: each call has to leave
    // everything as it was.
    for (const auto& [a, b] : { std::pair { 3, 3 }, std::pair { -1, 2 }, std::pair { 2, 9 } })
        processor.swapSlots (a, b);
    EXPECT_EQ (processor.parameterFingerprint(), fingerprint);
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
juce::ValueTree stateWith (const juce::String& body, int version = 15)
{
    auto state = juce::ValueTree::fromXml ("<TolvarState stateVersion=\"" + juce::String (version) + "\">" + body + "</TolvarState>");
    // An invalid tree would be ignored by setFullState, and a mistyped body would then look like a
    // fault in the load. This reports it at its source.
    EXPECT_TRUE (state.isValid()) << body;
    return state;
}

// Lists the routes as text, for example LFO0>slot.2.delay.feedback for source kind, source index
// and destination. A state without modulation gives an empty list, since iterating over an invalid
// tree yields nothing.
juce::StringArray routesOf (TolvarAudioProcessor& processor)
{
    juce::StringArray routes;
    for (const auto& route : processor.getFullState().getChildWithName ("ModulationState").getChildWithName ("Routes"))
        routes.add (route.getProperty ("srcKind").toString() + route.getProperty ("srcIndex").toString() + ">"
                    + route.getProperty ("dest").toString());
    return routes;
}

// Returns the nodes as the state writes them, with four decimals each, or an empty text if that
// envelope is not stored.
juce::String curveOf (TolvarAudioProcessor& processor, int envelope)
{
    const auto envelopes = processor.getFullState().getChildWithName ("ModulationState").getChildWithName ("SlotEnvelopes");
    return envelopes.getChildWithProperty ("i", envelope).getProperty ("nodes").toString();
}

// The record of the loaded echo style is what the slot panel compares the echo's settings with: it
// follows a swapped echo to its new slot and is taken afresh from every applied state.
TEST_F (ProcessorState, LoadedEchoStylesFollowSwapsAndAppliedStates)
{
    // The record is indexed by slot and then by the position of the parameter's name in this list.
    // A missing name would give -1, which must not reach the cast to an unsigned index.
    const auto lowGain = EchoChamberEffect::styleParameterNames().indexOf ("lowGain");
    ASSERT_GE (lowGain, 0);
    auto* parameter = processor.effectParameters.getParameter ("slot.3.echochamber.lowGain");
    ASSERT_NE (parameter, nullptr);
    const float distinct = parameter->convertFrom0to1 (0.25f);
    test::setValue (processor.effectParameters, "slot.3.echochamber.lowGain", distinct);

    const auto state = processor.getFullState();
    // Loads the processor's own state, because the record is taken when a state is applied and not
    // when the parameter is set.
    processor.setFullState (state);
    EXPECT_FLOAT_EQ (processor.loadedStyles[3][static_cast<size_t> (lowGain)], distinct);

    // A copy of the value, taken before the swap overwrites the element.
    const auto slot6 = processor.loadedStyles[6][static_cast<size_t> (lowGain)];
    processor.swapSlots (3, 6);
    EXPECT_FLOAT_EQ (processor.loadedStyles[6][static_cast<size_t> (lowGain)], distinct);
    EXPECT_FLOAT_EQ (processor.loadedStyles[3][static_cast<size_t> (lowGain)], slot6);
}

TEST_F (ProcessorState, ModulationSettingsTravelWithTheFullState)
{
    processor.setFullState (stateWith ("<PARAM id=\"slot.2.type\" value=\"8\"/>"
                                       "<ModulationState version=\"1\"><Routes>"
                                       "<Route srcKind=\"LFO\" srcIndex=\"0\" dest=\"slot.2.delay.feedback\" amount=\"0.5\"/>"
                                       "<Route srcKind=\"SlotEnv\" srcIndex=\"5\" dest=\"master.mix\" amount=\"0.25\"/>"
                                       "</Routes><SlotEnvelopes><SlotEnv i=\"4\" nodes=\"0:0:0;0.25:1:0.5;1:0:0\"/>"
                                       "</SlotEnvelopes></ModulationState>"));
    EXPECT_EQ (routesOf (processor).joinIntoString (","), "LFO0>slot.2.delay.feedback,SlotEnv5>master.mix");
    // The short numbers that were read come back in the written form: 0.25:1:0.5 becomes
    // 0.2500:1.0000:0.5000. Version 15 leaves the curve values themselves alone.
    EXPECT_EQ (curveOf (processor, 4), "0.0000:0.0000:0.0000;0.2500:1.0000:0.5000;1.0000:0.0000:0.0000");

    const auto fingerprint = processor.parameterFingerprint();
    const auto full = processor.getFullState();
    processor.setFullState (stateWith ({}));
    EXPECT_TRUE (routesOf (processor).isEmpty()); // a state without modulation clears it
    processor.setFullState (full);
    EXPECT_EQ (processor.parameterFingerprint(), fingerprint);
    EXPECT_TRUE (processor.getFullState().isEquivalentTo (full));

    // Swapping slots 2 and 5 carries the routes to the parameter and from the envelope along.
    processor.swapSlots (2, 5);
    // Each slot has two envelopes, slot 2 numbers 4 and 5, slot 5 numbers 10 and 11. Envelope 5
    // thus becomes 11 as a source and the curve of 4 moves to 10, while master.mix belongs to no
    // slot and stays the destination.
    EXPECT_EQ (routesOf (processor).joinIntoString (","), "LFO0>slot.5.delay.feedback,SlotEnv11>master.mix");
    EXPECT_EQ (curveOf (processor, 10), "0.0000:0.0000:0.0000;0.2500:1.0000:0.5000;1.0000:0.0000:0.0000");
}

TEST_F (ProcessorState, AppliedStateLeavesNoSceneChangePending)
{
    // Pairs of stored and expected scene: 9 is clamped to 7, the last scene, and -2 to 0.
    for (const auto& [stored, expected] : { std::pair { 9, 7 }, std::pair { 3, 3 }, std::pair { -2, 0 } })
    {
        // Pretends that a change to scene 5 is waiting. After the load nothing may be armed, which
        // -1 stands for, and the selected and the playing scene must agree, or the sequencer would
        // still switch later.
        modulation().sequencer().armedScene = 5;
        processor.setFullState (stateWith ("<PARAM id=\"seq.scene\" value=\"" + juce::String (stored) + "\"/>"));
        EXPECT_EQ (modulation().sequencer().selectedScene.load(), expected) << stored;
        EXPECT_EQ (modulation().sequencer().playingScene.load(), expected) << stored;
        EXPECT_EQ (modulation().sequencer().armedScene.load(), -1);
    }
}

TEST_F (ProcessorState, OldStatesArriveMigrated)
{
    // Version 5 sends this state through the migration. It uses ids that later states no longer
    // have, and their values must arrive under the new ones.
    processor.setFullState (stateWith ("<PARAM id=\"slot.0.env.a.bipolar\" value=\"1\"/>"
                                       "<PARAM id=\"slot.1.type\" value=\"72\"/>"
                                       "<PARAM id=\"slot.1.twinfilter.source\" value=\"3\"/>"
                                       "<PARAM id=\"slot.1.twinfilter.rhythm\" value=\"7\"/>"
                                       "<ModulationState version=\"1\"><SlotEnvelopes><SlotEnv i=\"0\" nodes=\"0:0:0.5;1:1:0\"/>"
                                       "</SlotEnvelopes></ModulationState>",
                                       5));
    EXPECT_EQ (valueOf (processor, "slot.0.env.a.polarity"), 1.0f);
    EXPECT_EQ (valueOf (processor, "slot.1.env.a.mode"), 3.0f);  // the old random source
    EXPECT_EQ (valueOf (processor, "slot.1.env.a.rate"), 20.0f); // a quarter note
    // The migration converts the third number of a node, 0.5 to 0.3942, and leaves a 0 as it is.
    // The first two numbers do not change.
    EXPECT_EQ (curveOf (processor, 0), "0.0000:0.0000:0.3942;1.0000:1.0000:0.0000");
    const auto state = processor.getFullState();
    // Ids that the migration has dealt with disappear, unlike unknown ones, which stay in the
    // tree.
    EXPECT_FALSE (state.getChildWithProperty ("id", "slot.1.twinfilter.source").isValid());
    EXPECT_FALSE (state.getChildWithProperty ("id", "slot.0.env.a.bipolar").isValid());
}

// However a session's PARAMs stand (out of the trees' order, with an id no parameter has, with an
// old effect mix or a route to one that the migration folds), the reader that keeps them as texts
// and the general reader load the same.
TEST_F (ProcessorState, SessionsOutOfTheWrittenLayoutReadTheSameWhicheverReaderTakesThem)
{
    juce::Random random (9);
    test::randomiseParameters (processor.effectHost.getParameters(), random);
    set (processor, "slot.3.type", 73.0f); // the overload, whose old mix the migration folds
    // With the mix at 100, folding in an old effect mix of 0.25 gives 25, which the third case
    // expects.
    set (processor, "slot.3.mix", 100.0f);
    const auto text = textOf (sessionOf (processor));
    const auto first = text.indexOf ("<PARAM ");
    // Two further than the match, so that the cut lies behind the whole element.
    const auto firstEnd = text.indexOf (first, "/>") + 2;
    const auto modulation = text.indexOf ("<ModulationState");
    const auto modulationChildren = text.indexOf (modulation, ">") + 1;
    const auto leading = [&] (const juce::String& param) { return text.substring (0, first) + param + text.substring (first); };

    struct Case { const char* what; juce::String text; const char* route; float mix; };
    // The first case moves the first PARAM to just before the modulation. The two cases with an
    // old mix still carry version 15, so folding goes by the id and not by the version. The route
    // is expected to point to slot.3.mix afterwards, and the mix itself stays at 100.
    const Case cases[] = {
        { "the first PARAM last",
          text.substring (0, first) + text.substring (firstEnd, modulation) + text.substring (first, firstEnd) + text.substring (modulation),
          nullptr, 100.0f },
        { "an unknown id", leading ("<PARAM id=\"gone\" value=\"x\"/>"), nullptr, 100.0f },
        { "an old effect mix", leading ("<PARAM id=\"slot.3.overload.mix\" value=\"0.25\"/>"), nullptr, 25.0f },
        { "a route to an old effect mix",
          text.substring (0, modulationChildren)
              + "<Routes><Route srcKind=\"LFO\" srcIndex=\"0\" dest=\"slot.3.overload.mix\" amount=\"0.5\"/></Routes>"
              + text.substring (modulationChildren),
          "LFO0>slot.3.mix", 100.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto rootEnd = c.text.indexOfChar (c.text.indexOf ("<TolvarState"), '>') + 1;
        test::UserDataFolder folder;
        TolvarAudioProcessor viaTexts, viaGeneral;
        apply (viaTexts, rawBlob (c.text));
        apply (viaGeneral, rawBlob (c.text.substring (0, rootEnd) + "<!-- general -->" + c.text.substring (rootEnd)));
        EXPECT_EQ (viaTexts.parameterFingerprint(), viaGeneral.parameterFingerprint());
        EXPECT_TRUE (viaTexts.getFullState().isEquivalentTo (viaGeneral.getFullState()));
        EXPECT_TRUE (sessionOf (viaTexts) == sessionOf (viaGeneral));
        // Checking one of the two is enough, because the comparisons above have already shown them
        // to be equal.
        EXPECT_EQ (valueOf (viaTexts, "slot.3.mix"), c.mix);
        if (c.route != nullptr)
        {
            EXPECT_TRUE (routesOf (viaTexts).contains (c.route)) << routesOf (viaTexts).joinIntoString (",");
        }
    }
}
} // namespace
} // namespace tolvar
