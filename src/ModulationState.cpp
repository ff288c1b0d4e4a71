/*
 * Turns the modulation settings into a ValueTree and back. Capturing has two steps: sourcesOf
 * gathers shared pointers and curve copies under the engine's edit lock, then capture writes them
 * as properties and comma-separated text with the lock released. apply goes the other way under
 * the same lock: it clears the engine, then adds what it can read from the tree, skipping elements
 * it cannot use. The small readers at the top turn each property into a bounded number, so apply
 * never converts a raw value itself. Writers and readers share the identifiers and kind names
 * below, so the two sides must change together.
 */
#include "ModulationState.h"

#include "ModulationEngine.h"
#include "StateTree.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tolvar
{
namespace
{
    // These names are the stored format. Renaming one makes apply pass over that part of the trees
    // saved before, without any error.
    const juce::Identifier stateType ("ModulationState"), routesType ("Routes"), routeType ("Route"),
        sequencerType ("Sequencer"), rowType ("Row"), sceneType ("Scene"), envelopesType ("SlotEnvelopes"),
        envelopeType ("SlotEnv");
    const juce::Identifier versionId ("version"), srcKindId ("srcKind"), srcIndexId ("srcIndex"), destId ("dest"),
        amountId ("amount"), lengthId ("length"), divisionId ("division"), smoothingId ("smoothing"),
        stepsId ("steps"), mutedId ("muted"), gateId ("gate"), gateLengthId ("gateLength"), tiesId ("ties"),
        probabilityId ("probability"), ratchetsId ("ratchets"), directionId ("direction"), swingId ("swing"),
        varyId ("vary"), seedId ("seed"), indexId ("i"), nodesId ("nodes");

    // The arrays behind the step, probability and ratchet lists have this size, so split is told
    // to stop here and a longer text costs no extra pieces.
    constexpr int numListValues = SequencerRow::maxSteps;
    // Indexed by ModRoute::srcKind when capturing; apply compares the same texts to get the number
    // back, so the order here and the comparison there must agree.
    constexpr const char* kindNames[] = { "LFO", "Env", "Seq", "SlotEnv" };

    //==========================================================================
    // Reading: every value may be typed or text and may be hostile. Numbers go through a double,
    // non-finite ones read as 0 and integers saturate before they are converted.
    double toDouble (const juce::var& v)
    {
        const double d = v.isString() ? stateTree::numberOf (v) : (double) v;
        return std::isfinite (d) ? d : 0.0;
    }

    // Converting a double beyond the float range is undefined, so the value is limited first:
    // 1e300 becomes the largest float, about 3.4e38.
    float toFloat (double d)
    {
        constexpr double largest = std::numeric_limits<float>::max();
        return std::isfinite (d) ? (float) juce::jlimit (-largest, largest, d) : 0.0f;
    }

    int64_t toInt64 (double d)
    {
        // The negated test also catches NaN, which fails every comparison: it gets past the first
        // check, is not below 0 and so gives 0. The limits lie just inside the int64 range, so the
        // cast at the end is always defined.
        if (! (d > -9.2e18))
            return d < 0.0 ? std::numeric_limits<int64_t>::min() : 0;
        if (d >= 9.2e18)
            return std::numeric_limits<int64_t>::max();
        return (int64_t) d;
    }

    // Fractions are cut toward zero and large values saturate: 2.9 gives 2 and 3e9 gives
    // 2147483647.
    int toInt (double d)
    {
        return (int) juce::jlimit ((int64_t) std::numeric_limits<int>::min(), (int64_t) std::numeric_limits<int>::max(), toInt64 (d));
    }

    int64_t readInt64 (const juce::var& v)
    {
        // Typed integers skip the double, which holds whole numbers exactly only up to 2^53.
        // Doubles and texts take the saturating way, so the text "0.9" gives 0.
        return v.isInt64() || v.isInt() || v.isBool() ? (int64_t) (juce::int64) v : toInt64 (toDouble (v));
    }

    // A text is true when its leading integer is not 0, or when it is "true" or "yes".
    bool readBool (const juce::var& v)
    {
        if (! v.isString())
            return v.isDouble() ? toDouble (v) != 0.0 : (bool) v;
        const auto text = v.toString();
        auto p = text.getCharPointer();
        while (p.isWhitespace())
            ++p;
        if (*p == '-' || *p == '+')
            ++p;
        // One nonzero digit settles it, so the number is never built and cannot overflow, however
        // long the text is. " -010" is true at its 1; "0.5" stops at the point with only a zero
        // seen and ends up false.
        for (; p.isDigit(); ++p)
            if (*p != '0')
                return true;
        const auto trimmed = text.trim();
        return trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
    }

    // Null means the property is absent. The readers below need that to tell a missing value,
    // which takes the fallback, from one that is present but reads as 0.
    const juce::var* property (const juce::ValueTree& tree, const juce::Identifier& id)
    {
        return tree.getPropertyPointer (id);
    }

    // The fallback is for a missing property only. One that is present but unreadable as a finite
    // number gives 0, and one beyond the int range gives the nearest limit.
    int intOr (const juce::ValueTree& tree, const juce::Identifier& id, int fallback)
    {
        const auto* v = property (tree, id);
        return v != nullptr ? (int) juce::jlimit ((int64_t) std::numeric_limits<int>::min(),
                                                  (int64_t) std::numeric_limits<int>::max(), readInt64 (*v))
                            : fallback;
    }

    float floatOr (const juce::ValueTree& tree, const juce::Identifier& id, float fallback)
    {
        const auto* v = property (tree, id);
        return v != nullptr ? toFloat (toDouble (*v)) : fallback;
    }

    bool boolOr (const juce::ValueTree& tree, const juce::Identifier& id, bool fallback)
    {
        const auto* v = property (tree, id);
        return v != nullptr ? readBool (*v) : fallback;
    }

    // Keeps the low 32 bits instead of saturating, since the value is a bit pattern: a stored -1
    // reads as 0xffffffff, and so does 4294967295.
    uint32_t lowBitsOr (const juce::ValueTree& tree, const juce::Identifier& id, uint32_t fallback)
    {
        const auto* v = property (tree, id);
        return v != nullptr ? (uint32_t) (uint64_t) readInt64 (*v) : fallback;
    }

    // Splits at every separator, keeping at most the first `limit` pieces; an empty text has no
    // pieces, empty pieces count. It walks the bytes once: a separator is one ASCII byte, which
    // valid UTF-8 never holds inside a character.
    juce::StringArray split (const juce::String& text, char separator, int limit = std::numeric_limits<int>::max())
    {
        juce::StringArray pieces;
        const char* start = text.toRawUTF8();
        if (*start == 0)
            return pieces;
        for (;;)
        {
            const char* end = start;
            while (*end != 0 && *end != separator)
                ++end;
            // The piece is added before the limit is tested, so with a limit of 2 the text "1,2,3"
            // gives "1" and "2" and the rest is never visited. "1," gives "1" and an empty piece.
            pieces.add (juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (end)));
            if (*end == 0 || pieces.size() >= limit)
                return pieces;
            start = end + 1;
        }
    }

    float pieceAsFloat (const juce::String& piece) { return toFloat (toDouble (juce::var (piece))); }

    // Unlike csvInto below, this clears the array first, so a missing or short list leaves zeros
    // and not the earlier values. Each step is held to -1 to 1.
    void readSteps (const juce::ValueTree& tree, std::array<float, numListValues>& steps)
    {
        steps.fill (0.0f);
        const auto* v = property (tree, stepsId);
        if (v == nullptr)
            return;
        const auto pieces = split (v->toString(), ',', numListValues);
        for (int i = 0; i < juce::jmin (numListValues, pieces.size()); ++i)
            steps[(size_t) i] = juce::jlimit (-1.0f, 1.0f, pieceAsFloat (pieces[i]));
    }

    // Missing lists leave the values as they are; pieces set the values they reach.
    void csvInto (const juce::var* v, std::array<float, numListValues>& values)
    {
        if (v == nullptr)
            return;
        const auto pieces = split (v->toString(), ',', numListValues);
        for (int i = 0; i < juce::jmin (numListValues, pieces.size()); ++i)
            values[(size_t) i] = pieceAsFloat (pieces[i]);
    }

    // The byte version accepts the decimals that numberList writes: "2.0000" becomes 2. Numbers
    // outside a byte wrap and are not limited, so "257" becomes 1.
    void csvInto (const juce::var* v, std::array<uint8_t, numListValues>& values)
    {
        if (v == nullptr)
            return;
        const auto pieces = split (v->toString(), ',', numListValues);
        for (int i = 0; i < juce::jmin (numListValues, pieces.size()); ++i)
            values[(size_t) i] = (uint8_t) (toInt (pieceAsFloat (pieces[i])) & 0xff);
    }

    // The integer of a text's leading decimal digits after white space and one sign, saturated.
    int leadingInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (p.isWhitespace())
            ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        int64_t value = 0;
        // Limiting after each digit keeps the product far inside int64 for a text of any length.
        // The result stays within plus or minus the largest int, so negating it cannot overflow.
        for (; p.isDigit(); ++p)
            value = juce::jmin ((int64_t) std::numeric_limits<int>::max(), value * 10 + (*p - '0'));
        return (int) (negative ? -value : value);
    }

    // Fills nodes, which must have room for SlotEnvelope::maxNodes entries, and returns how many
    // were set. Pieces that are empty or have fewer than three parts are skipped without using up
    // a place: "0:0:0;;1:0;0.5:1:0:2" gives two nodes, the second of type 2. The order of the x
    // values is not checked here.
    int readNodes (const juce::String& text, SlotEnvelope::Node* nodes)
    {
        int count = 0;
        for (const auto& piece : split (text, ';'))
        {
            if (count >= SlotEnvelope::maxNodes)
                break;
            if (piece.isEmpty())
                continue;
            const auto parts = split (piece, ':');
            if (parts.size() < 3)
                continue;
            auto& node = nodes[count++];
            node.x = juce::jlimit (0.0f, 1.0f, pieceAsFloat (parts[0]));
            node.y = juce::jlimit (0.0f, 1.0f, pieceAsFloat (parts[1]));
            node.curve = juce::jlimit (-1.0f, 1.0f, pieceAsFloat (parts[2]));
            node.type = parts.size() > 3 ? juce::jlimit (0, 2, leadingInteger (parts[3])) : 0;
        }
        return count;
    }

    //==========================================================================
    // Writing.
    // Each value as juce::String (value, 4) writes it (fixed, four decimals), joined by ",". A row
    // holds a few hundred of them per scene, and JUCE's conversion builds a stream for each.
    template <typename Array>
    juce::String numberList (const Array& values)
    {
        // Each value needs at most 41 bytes, a comma and the 40 that both branches below are held
        // to, so 48 per value always suffices. Whoever changes a bound in the loop must keep this
        // sum.
        char text[std::tuple_size_v<Array> * 48];
        char* end = text;
        for (auto v : values)
        {
            if (end != text)
                *end++ = ',';
            const auto d = (double) v;
            // Below 1e15 the fixed form has at most a sign, 16 digits, a point and four decimals,
            // 22 characters, so to_chars cannot run out of its 40. Larger and non-finite values go
            // through juce::String, cut to 40 bytes.
            if (std::isfinite (d) && std::abs (d) < 1.0e15)
            {
                end = std::to_chars (end, end + 40, d, std::chars_format::fixed, 4).ptr;
                continue;
            }
            const juce::String other (d, 4);
            const auto bytes = juce::jmin<size_t> (other.getNumBytesAsUTF8(), 40);
            std::memcpy (end, other.toRawUTF8(), bytes);
            end += bytes;
        }
        return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (end));
    }

    // Four decimals when they give the float back exactly, else nine significant digits.
    juce::String nodeNumber (float v)
    {
        const auto fixed = juce::String ((double) v, 4);
        // Reading the text back decides the form. 0.25 returns unchanged from "0.2500" and keeps
        // it; a third does not return from "0.3333" and is written as "0.333333343". Nine
        // significant digits are enough to identify any finite float, so a curve survives repeated
        // saving.
        if ((float) fixed.getDoubleValue() == v)
            return fixed;
        char buffer[40];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), (double) v, std::chars_format::general, 9);
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    // Only these five properties differ between scenes in the tree; the others are written once on
    // the Row element. apply reads the same five back for a scene, so a new per-scene property has
    // to be added in both places.
    void writePattern (juce::ValueTree& tree, const SequencerRow& row)
    {
        tree.setProperty (stepsId, numberList (row.steps), nullptr);
        // Widened to int64 so that a set top bit is not stored as a negative number.
        tree.setProperty (tiesId, (juce::int64) row.ties, nullptr);
        tree.setProperty (probabilityId, numberList (row.probability), nullptr);
        tree.setProperty (ratchetsId, numberList (row.ratchets), nullptr);
        tree.setProperty (mutedId, row.muted, nullptr);
    }

    // Returns a copy, and a default row where the scene is null or has fewer rows. The row count
    // comes from scene 0, so the other scenes may be asked for a row they do not have.
    SequencerRow rowOrDefault (const ModulationState::Sources& sources, int scene, int k)
    {
        const auto& core = sources.scenes[(size_t) scene];
        return core != nullptr && k < (int) core->rows.size() ? core->rows[(size_t) k] : SequencerRow();
    }
} // namespace

juce::String ModulationState::nodesToText (const SlotEnvelope::Node* nodes, int count)
{
    juce::String text;
    if (nodes == nullptr)
        return text;
    for (int i = 0; i < count; ++i)
    {
        const auto& node = nodes[i];
        if (i > 0)
            text << ";";
        text << nodeNumber (node.x) << ":" << nodeNumber (node.y) << ":" << nodeNumber (node.curve);
        if (node.type != 0)
            text << ":" << juce::String (node.type);
    }
    return text;
}

juce::ValueTree ModulationState::capture (const ModulationEngine& engine)
{
    // The lock is held only inside sourcesOf; the costly text is made after it is released.
    return capture (sourcesOf (engine));
}

ModulationState::Sources ModulationState::sourcesOf (const ModulationEngine& engine)
{
    // apply holds this lock for its whole run, so the routes, scenes and curves gathered here
    // never mix the state before an apply with the state after it.
    const juce::ScopedLock sl (engine.getEditLock());
    Sources sources;
    sources.routes = engine.matrix().publishedShared();
    for (int s = 0; s < Sequencer::numScenes; ++s)
        sources.scenes[(size_t) s] = engine.sequencer().publishedSceneShared (s);
    sources.curves.resize (ModulationEngine::numEnvelopes);
    for (int e = 0; e < ModulationEngine::numEnvelopes; ++e)
    {
        const auto& curve = engine.envelope (e).editCurve;
        // The count is limited before it is used as an iterator offset, so the copy stays within
        // the node array.
        const auto count = (size_t) juce::jlimit (0, SlotEnvelope::maxNodes, (int) curve.count);
        sources.curves[(size_t) e].assign (curve.nodes.begin(), curve.nodes.begin() + (std::ptrdiff_t) count);
    }
    return sources;
}

juce::ValueTree ModulationState::capture (const Sources& sources)
{
    juce::ValueTree root (stateType);
    root.setProperty (versionId, 1, nullptr);

    juce::ValueTree routes (routesType);
    if (sources.routes != nullptr)
        for (const auto& route : sources.routes->routes)
        {
            juce::ValueTree element (routeType);
            // A kind outside the table is written as "LFO", the same kind apply falls back to for
            // a text it does not know.
            const bool known = route.srcKind >= 0 && route.srcKind <= 3;
            element.setProperty (srcKindId, kindNames[known ? route.srcKind : 0], nullptr);
            element.setProperty (srcIndexId, (int) route.srcIndex, nullptr);
            element.setProperty (destId, route.dest, nullptr);
            element.setProperty (amountId, (double) route.amount, nullptr);
            routes.appendChild (element, nullptr);
        }
    root.appendChild (routes, nullptr);

    juce::ValueTree sequencer (sequencerType);
    const int numRows = sources.scenes[0] != nullptr ? (int) sources.scenes[0]->rows.size() : 0;
    for (int k = 0; k < numRows; ++k)
    {
        const auto row = rowOrDefault (sources, 0, k);
        juce::ValueTree element (rowType);
        element.setProperty (destId, row.dest, nullptr);
        element.setProperty (lengthId, (int) row.length, nullptr);
        element.setProperty (divisionId, (int) row.division, nullptr);
        element.setProperty (smoothingId, row.smoothing, nullptr);
        element.setProperty (amountId, (double) row.amount, nullptr);
        element.setProperty (stepsId, numberList (row.steps), nullptr);
        element.setProperty (mutedId, row.muted, nullptr);
        element.setProperty (gateId, row.gate, nullptr);
        element.setProperty (gateLengthId, (double) row.gateLength, nullptr);
        element.setProperty (tiesId, (juce::int64) row.ties, nullptr);
        element.setProperty (probabilityId, numberList (row.probability), nullptr);
        element.setProperty (ratchetsId, numberList (row.ratchets), nullptr);
        element.setProperty (directionId, (int) row.direction, nullptr);
        element.setProperty (swingId, (double) row.swing, nullptr);
        element.setProperty (varyId, (double) row.vary, nullptr);
        element.setProperty (seedId, (juce::int64) row.seed, nullptr);

        // Scene 0 has no Scene child: its pattern is on the Row element itself, and the children
        // carry the scenes from 1 on.
        for (int s = 1; s < Sequencer::numScenes; ++s)
        {
            juce::ValueTree scene (sceneType);
            scene.setProperty (indexId, s, nullptr);
            writePattern (scene, rowOrDefault (sources, s, k));
            element.appendChild (scene, nullptr);
        }
        sequencer.appendChild (element, nullptr);
    }
    root.appendChild (sequencer, nullptr);

    juce::ValueTree envelopes (envelopesType);
    // The index is stored with each curve, so apply does not depend on the order of the elements.
    // An empty curve is written as an empty text, which apply reads as no nodes.
    for (int e = 0; e < (int) sources.curves.size(); ++e)
    {
        const auto& curve = sources.curves[(size_t) e];
        juce::ValueTree element (envelopeType);
        element.setProperty (indexId, e, nullptr);
        element.setProperty (nodesId, nodesToText (curve.data(), (int) curve.size()), nullptr);
        envelopes.appendChild (element, nullptr);
    }
    root.appendChild (envelopes, nullptr);
    return root;
}

void ModulationState::apply (ModulationEngine& engine, const juce::ValueTree& state)
{
    const juce::ScopedLock sl (engine.getEditLock());
    // The audio thread takes the routes and every scene once, as they end.
    engine.matrix().beginBatch();
    engine.sequencer().beginBatch();
    // Declared after the lock, so it is destroyed first: both batches end while the lock is still
    // held, on the early return below as well as at the end.
    const juce::ScopeGuard publishOnce { [&engine] {
        engine.matrix().endBatch();
        engine.sequencer().endBatch();
    } };

    // Everything is cleared before the tree is looked at. An invalid tree or one of another type
    // therefore leaves no routes or rows and the default curve in every envelope, not the previous
    // settings.
    engine.matrix().publish (std::make_shared<ModMatrix::Core>());
    for (int s = 0; s < Sequencer::numScenes; ++s)
        engine.sequencer().publish (s, std::make_shared<Sequencer::Core>());
    const auto& triangle = SlotEnvelope::defaultCurve();
    for (int e = 0; e < ModulationEngine::numEnvelopes; ++e)
        engine.envelope (e).setNodes (triangle.data(), (int) triangle.size());

    if (! state.isValid() || ! state.hasType (stateType))
        return;

    // A missing child comes back as an invalid tree, which has no children, so the loop simply
    // does not run.
    for (const auto& element : state.getChildWithName (routesType))
    {
        if (! element.hasType (routeType))
            continue;
        ModRoute route;
        const auto kind = element.getProperty (srcKindId).toString();
        route.srcKind = kind == "Env" ? 1 : kind == "Seq" ? 2 : kind == "SlotEnv" ? 3 : 0;
        // Routes of this kind are read but not restored.
        if (route.srcKind == ModRoute::envSource)
            continue;
        route.srcIndex = intOr (element, srcIndexId, 0);
        route.dest = element.getProperty (destId).toString();
        route.amount = floatOr (element, amountId, 0.0f);
        // The tree stores the destination as text only, so its slot is worked out anew on each
        // load. A negative result drops the route.
        route.destSlot = engine.resolveDestSlot (route.dest);
        if (route.destSlot >= 0)
            engine.matrix().addRoute (route);
    }

    for (const auto& element : state.getChildWithName (sequencerType))
    {
        if (! element.hasType (rowType))
            continue;
        const auto dest = element.getProperty (destId).toString();
        // The pattern is set at the index returned here and not at the element's position, because
        // a skipped element would put the two out of step.
        const int index = engine.sequencer().addRow (dest, engine.resolveDestSlot (dest));
        if (index < 0)
            continue;

        // Fallbacks stand in for missing properties, such as length 16 and division 8. Probability
        // and ratchets have none: where their list is missing or short, the values of a fresh
        // SequencerRow stay.
        SequencerRow row;
        row.dest = dest;
        row.length = intOr (element, lengthId, 16);
        row.division = intOr (element, divisionId, 8);
        row.direction = intOr (element, directionId, 0);
        row.smoothing = boolOr (element, smoothingId, false);
        row.muted = boolOr (element, mutedId, false);
        row.gate = boolOr (element, gateId, false);
        row.amount = floatOr (element, amountId, 1.0f);
        row.gateLength = floatOr (element, gateLengthId, 1.0f);
        row.swing = floatOr (element, swingId, 0.0f);
        row.vary = floatOr (element, varyId, 0.0f);
        row.ties = lowBitsOr (element, tiesId, 0u);
        readSteps (element, row.steps);
        csvInto (property (element, probabilityId), row.probability);
        csvInto (property (element, ratchetsId), row.ratchets);
        row.seed = lowBitsOr (element, seedId, SequencerRow::defaultSeed);
        engine.sequencer().setPattern (index, row, 0);

        for (int s = 1; s < Sequencer::numScenes; ++s)
        {
            // Each scene starts as a copy of scene 0's row, which gives it the shared settings
            // such as length and swing. Without a matching child it also keeps scene 0's pattern.
            SequencerRow scene = row;
            for (const auto& child : element)
            {
                // A child without an index reads as 0 and matches no scene here. If two children
                // carry the same index, both are read in turn and the later one's steps, ties and
                // mute win.
                if (! child.hasType (sceneType) || intOr (child, indexId, 0) != s)
                    continue;
                readSteps (child, scene.steps);
                scene.ties = lowBitsOr (child, tiesId, 0u);
                scene.muted = boolOr (child, mutedId, false);
                // In a child that is present, missing steps become 0, but a missing probability or
                // ratchet list keeps what was copied from scene 0.
                csvInto (property (child, probabilityId), scene.probability);
                csvInto (property (child, ratchetsId), scene.ratchets);
            }
            engine.sequencer().setPattern (index, scene, s);
        }
    }

    // One buffer serves every envelope; entries past count may be left from an earlier one, so
    // only the first count are passed on.
    std::array<SlotEnvelope::Node, SlotEnvelope::maxNodes> nodes;
    for (const auto& element : state.getChildWithName (envelopesType))
    {
        if (! element.hasType (envelopeType))
            continue;
        const int e = intOr (element, indexId, 0);
        if (e < 0 || e >= ModulationEngine::numEnvelopes)
            continue;
        const int count = readNodes (element.getProperty (nodesId).toString(), nodes.data());
        // With fewer than two readable nodes the envelope keeps the default curve set above.
        if (count >= 2)
            engine.envelope (e).setNodes (nodes.data(), count);
    }
}
} // namespace tolvar
