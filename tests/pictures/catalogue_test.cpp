// The picture tab's command table and drawing session: every catalogue operation is reachable
// from a command, every value a dialog hands over lies within its operation's parameter, and
// the mouse gestures of draw mode do what the tab relies on.
#include "pictures/model/drawingsession.h"
#include "pictures/model/editcommands.h"
#include "pictures/model/effectcatalogue.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace pictures;
namespace ops = imaging::ops;

// Walks every EditCommand. Each one's op must be a registered operation, and looking it up by its
// menu caption must return that same entry. Each Effect or Filter command must also point at an
// EffectEntry for the same op. Finally, the reverse is checked: every registered operation must
// have been reached by some command.
TEST(Catalogue, EveryOperationIsReachableFromAMenuCommandOrADialog)
{
    QSet<QString> reached;
    for (const EditCommand& c : editCommands()) {
        SCOPED_TRACE(c.menu.toStdString());
        ASSERT_NE(ops::findOperation(c.op), nullptr) << c.op.toStdString();
        // This compares pointers, so the caption lookup must return the table entry itself. If two
        // commands shared a caption, the lookup would return only one of them, and the check would
        // fail for the other.
        EXPECT_EQ(editCommand(c.menu), &c);
        reached.insert(c.op);
        if (c.dialog == EditDialog::Effect || c.dialog == EditDialog::Filter) {
            const EffectEntry* entry =
                effectEntry(c.dialog == EditDialog::Effect ? EffectFamily::Effect : EffectFamily::Filter, c.code);
            ASSERT_NE(entry, nullptr) << c.code.toStdString();
            EXPECT_EQ(entry->op, c.op);
        }
    }
    // Walks the reverse direction: any operation with no command is reported by its id.
    for (const ops::Descriptor& op : ops::operations())
        EXPECT_TRUE(reached.contains(op.id)) << op.id.toStdString() << " has no command";
}

TEST(Catalogue, EffectAndFilterChoicesLieWithinTheirOperationsParameters)
{
    for (EffectFamily family : {EffectFamily::Effect, EffectFamily::Filter})
        for (const EffectEntry& e : effectEntries(family)) {
            SCOPED_TRACE(e.title.toStdString());
            const ops::Descriptor* op = ops::findOperation(e.op);
            ASSERT_NE(op, nullptr);
            // A field pointer is present exactly when its parameter name is set, and a list
            // parameter has items exactly when it is named.
            EXPECT_EQ(e.trackParam.isEmpty(), e.trackField == nullptr);
            EXPECT_EQ(e.listParam.isEmpty(), e.listField == nullptr);
            EXPECT_EQ(e.listParam.isEmpty(), e.items.isEmpty());
            if (!e.trackParam.isEmpty()) {
                const ops::ParamSpec* p = op->param(e.trackParam);
                ASSERT_NE(p, nullptr);
                // trackBarOf derives the bar from the entry. Its minimum, maximum and starting
                // value must match the parameter's range and default, so the bar can never produce
                // a value the parameter refuses.
                const TrackBarSpec bar = trackBarOf(e);
                EXPECT_EQ(bar.minimum, p->minimum);
                EXPECT_EQ(bar.maximum, p->maximum);
                EXPECT_EQ(bar.start, p->defaultValue.toInt());
            }
            // Every list item and both ends of the track bar make values the operation takes.
            core::TGlobals g;
            for (const ListChoice& item : e.items) {
                ASSERT_NE(op->param(e.listParam), nullptr);
                g.*e.listField = item.value;
                if (e.trackField)
                    g.*e.trackField = trackBarOf(e).maximum;
                EXPECT_NO_THROW(ops::validate(*op, valuesFrom(e, g))) << item.text.toStdString();
            }
            if (e.trackField) {
                // The minimum is checked once, with whatever list value the last item left in g.
                g.*e.trackField = trackBarOf(e).minimum;
                EXPECT_NO_THROW(ops::validate(*op, valuesFrom(e, g)));
            }
        }
}

// records decides from the rule, whether a selection exists, whether the dialog was shown and
// whether it was confirmed, whether a command is recorded. In the table, Always needs only a shown
// dialog. OnOk also needs confirmation. WithSelection needs a selection. With OnOkWithSelection
// and no confirmation, the result is recorded only when there is no selection.
TEST(EditCommands, RecordingRules)
{
    struct Case
    {
        Recording rule;
        bool selection, shown, confirmed, records;
    };
    const Case cases[] = {
        {Recording::Always, false, true, false, true},
        {Recording::Always, true, false, false, false}, // the dialog could not be made
        {Recording::OnOk, false, true, false, false},
        {Recording::OnOk, true, true, true, true},
        {Recording::OnOkWithSelection, true, true, false, false},
        {Recording::OnOkWithSelection, false, true, false, true},
        {Recording::WithSelection, false, true, true, false},
        {Recording::WithSelection, true, true, true, true},
    };
    // On failure the four inputs are printed, the rule as its number.
    for (const Case& c : cases)
        EXPECT_EQ(records(c.rule, c.selection, c.shown, c.confirmed), c.records)
            << int(c.rule) << c.selection << c.shown << c.confirmed;
}

// Each case drives a DrawingSession through press, move and release steps. It checks what draw
// mode took, whether a move shows the rubber band and whether a release draws, and then the mode
// and kind left afterwards.
TEST(DrawingSession, GestureRules)
{
    using Kind = DrawingSession::Kind;
    struct Step
    {
        char event; // 'p' press, 'm' move, 'r' release
        Qt::MouseButton button;
        QPoint at;
        bool handled; // draw mode took it
        bool outline; // a move shows the object's rubber band
        bool draw;    // a release draws
    };
    struct Case
    {
        const char* name;
        bool enabled;
        Kind kind;
        std::vector<Step> steps;
        bool enabledAfter;
        Kind kindAfter;
    };
    // Two distinct points, so the start and end checks below can tell press and release apart.
    const QPoint a(3, 4), b(20, 9);
    const Case cases[] = {
        {"an object is dragged out",
         true,
         Kind::Object,
         {{'p', Qt::LeftButton, a, true, false, false},
          {'m', Qt::LeftButton, b, true, true, false},
          {'r', Qt::LeftButton, b, true, false, true}},
         true,
         Kind::Object},
        {"text is placed with a click and does not follow the mouse",
         true,
         Kind::Text,
         {{'p', Qt::LeftButton, a, true, false, false},
          {'m', Qt::LeftButton, b, true, false, false},
          {'r', Qt::LeftButton, b, true, false, true}},
         true,
         Kind::Text},
        {"a right click leaves draw mode and goes back to objects",
         true,
         Kind::Shape,
         {{'p', Qt::RightButton, a, false, false, false}, {'r', Qt::RightButton, a, false, false, false}},
         false,
         Kind::Object},
        {"without draw mode the selection gets everything",
         false,
         Kind::Object,
         {{'p', Qt::LeftButton, a, false, false, false},
          {'m', Qt::LeftButton, b, false, false, false},
          {'r', Qt::LeftButton, b, false, false, false}},
         false,
         Kind::Object},
        {"a move with no gesture draws no band",
         true,
         Kind::Object,
         {{'m', Qt::NoButton, b, false, false, false}},
         true,
         Kind::Object},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingSession s;
        s.setMode(c.enabled, false);
        // DrawKind is set directly after setMode, so each case starts in the kind it names.
        s.DrawKind = c.kind;
        for (const Step& step : c.steps) {
            if (step.event == 'p') {
                EXPECT_EQ(s.press(step.button, step.at), step.handled);
            } else if (step.event == 'm') {
                const DrawingSession::Move m = s.move(step.at);
                EXPECT_EQ(m.handled, step.handled);
                EXPECT_EQ(m.outline, step.outline);
            } else {
                const DrawingSession::Release r = s.release(step.button, step.at);
                EXPECT_EQ(r.handled, step.handled);
                EXPECT_EQ(r.draw, step.draw);
            }
        }
        EXPECT_EQ(s.DrawEnabled, c.enabledAfter);
        EXPECT_EQ(s.DrawKind, c.kindAfter);
        // Whatever the sequence, no gesture is left open afterwards: not after a right-click exit,
        // and not after an unhandled move.
        EXPECT_FALSE(s.gestureActive());
    }
    // The object goes from the press to the release.
    DrawingSession s;
    s.setMode(true, false);
    s.press(Qt::LeftButton, a);
    s.release(Qt::LeftButton, b);
    EXPECT_EQ(s.start(), a);
    EXPECT_EQ(s.end(), b);
    // Leaving draw mode ends a gesture in progress.
    s.press(Qt::LeftButton, a);
    // Leaving draw mode in the middle of a gesture means the following release draws nothing.
    s.setMode(false, true);
    EXPECT_FALSE(s.release(Qt::LeftButton, b).draw);
    EXPECT_EQ(DrawingSession::kindName(Kind::Shape), "Shape");
}
