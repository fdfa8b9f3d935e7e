// The objective dialog: the objective box, the typed story box and the timed message.
#include "engine/ui/Button.h"
#include "game/gameplay/DialogScript.h"
#include "game/gameplay/GameplayFixture.h"

namespace siren::test {
namespace {

// Checks the dialog's two boxes, which share the screen with the HUD: opening either one hides the
// HUD, closing brings it back. The objective box shows its text at once and holds back a repeat of
// the last one; the story box types its text letter by letter and enables its button when done,
// and the timed message uses the story box as well. Each test starts from a loaded level with the
// objective box closed, then calls the dialog and steps time between the checks.
struct DialogScriptTest : GameplayFixture {
    DialogScript& dialog() { return *world->findObjectOfType<DialogScript>(true); }
    // The button is the sign that the story is finished: it stays off while letters are still
    // being typed.
    bool storyButton() { return obj("Dialog/StoryBox")->getComponent<Button>()->interactable; }
    void SetUp() override {
        GameplayFixture::SetUp();
        load();
        // Closes the objective box that may be open after loading, so each test begins with it
        // shut.
        dialog().hideDialogBox();
    }
};

TEST_F(DialogScriptTest, ShowingTwiceKeepsOneBoxWithTheSecondText) {
    dialog().showDialogBox("First");
    dialog().showDialogBox("Second");
    EXPECT_TRUE(active("Dialog/ObjBox"));
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Second");
    EXPECT_FALSE(active("HUD"));
    dialog().hideDialogBox();
    EXPECT_FALSE(active("Dialog/ObjBox"));
    EXPECT_TRUE(active("HUD"));
}

TEST_F(DialogScriptTest, TheSameTextIsNotShownAgainWhileShowingOrForThreeSecondsAfter) {
    // Three prisoners board one after another and each announces the same drop-off.
    dialog().showDialogBox("Drop the Passenger at the Prison!");
    seconds(1);
    dialog().showDialogBox("Drop the Passenger at the Prison!"); // still open: nothing changes
    EXPECT_TRUE(active("Dialog/ObjBox"));
    dialog().hideDialogBox();
    seconds(2.5f);
    dialog().showDialogBox("Drop the Passenger at the Prison!"); // closed 2.5 s ago: stays closed
    EXPECT_FALSE(active("Dialog/ObjBox"));
    EXPECT_TRUE(active("HUD"));
    // 2.5 s and 0.6 s make 3.1 s since the box was closed, just past the three seconds.
    seconds(0.6f);
    dialog().showDialogBox("Drop the Passenger at the Prison!"); // 3.1 s: shown again
    EXPECT_TRUE(active("Dialog/ObjBox"));
    dialog().showDialogBox("Back to the station!"); // a different text replaces it at once
    EXPECT_EQ(text("Dialog/ObjBox/ObjText"), "Back to the station!");
    dialog().hideDialogBox();
    dialog().showDialogBox("Drop the Passenger at the Prison!"); // not the last one shown: shown
    EXPECT_TRUE(active("Dialog/ObjBox"));

    // The story box: the same story keeps typing where it is.
    dialog().speed = 0.125f;
    // At 0.125 s a step the letters appear at 0, 0.125, 0.25 and 0.375 s.
    dialog().showObjectiveBox("abcd");
    seconds(0.3f);
    dialog().showObjectiveBox("abcd");
    // At 0.3 s three letters are out. Had the second call started the typing over, only " a" would
    // be here.
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " abc");
    seconds(0.3f);
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " abcd");
}

TEST_F(DialogScriptTest, CloseBoxesClosesBothAndStopsTheTyping) {
    dialog().showDialogBox("Objective");
    dialog().showObjectiveBox("a long story");
    dialog().closeBoxes();
    EXPECT_FALSE(active("Dialog/ObjBox"));
    EXPECT_FALSE(active("Dialog/StoryBox"));
    EXPECT_TRUE(active("HUD"));
    seconds(1);
    // The first letter is typed within the call itself, so it is there before the close; a second
    // later nothing has been added.
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " a") << "the typing stopped with the box";
}

TEST_F(DialogScriptTest, TypingShowsOneCharacterPerStep) {
    // The steps fall at 0.125 s for b and 0.25 s for c, with the button following at 0.375 s. The
    // checks at 0.1, 0.15, 0.275 and 0.4 s lie between them, clear of the edges even with whole
    // frames.
    dialog().speed = 0.125f;
    dialog().showObjectiveBox("abc");
    EXPECT_TRUE(active("Dialog/StoryBox"));
    EXPECT_FALSE(active("HUD"));
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " a");
    EXPECT_FALSE(storyButton());
    seconds(0.1f);
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " a");
    seconds(0.05f); // 0.15 s
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " ab");
    seconds(0.125f); // 0.275 s
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " abc");
    // The last letter is out, but one more step has to pass before the button is enabled.
    EXPECT_FALSE(storyButton());
    seconds(0.125f); // 0.4 s: past the wait after the last letter
    EXPECT_TRUE(storyButton());
    dialog().hideObjBox();
    EXPECT_FALSE(active("Dialog/StoryBox"));
    EXPECT_TRUE(active("HUD"));
}

TEST_F(DialogScriptTest, AnEmptyStoryIsReadyAtOnce) {
    dialog().showObjectiveBox("");
    // Only the space that every typed story begins with; with no letters there is no step to wait
    // for, so the button is on at once.
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " ");
    EXPECT_TRUE(storyButton());
}

TEST_F(DialogScriptTest, ANewTypingReplacesTheOneRunning) {
    dialog().showObjectiveBox("xxxxxxxx");
    // Leaves the first story in the middle of its typing when the second one starts.
    seconds(0.3f);
    dialog().showObjectiveBox("ab");
    seconds(2);
    // The exact text shows that the old typing has ended: an x from it would otherwise be mixed
    // in.
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " ab");
    EXPECT_TRUE(storyButton());
}

TEST_F(DialogScriptTest, APauseHoldsTheTyping) {
    dialog().showObjectiveBox("abcd");
    gpm().pauseGame();
    seconds(2);
    // The letter typed before the pause stays, and two seconds of pause add none.
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " a");
    gpm().resumeGame();
    seconds(1);
    // The typing goes on from where it was held and finishes the remaining three letters.
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), " abcd");
}

TEST_F(DialogScriptTest, TheTimedMessageClosesItselfAndBringsBackTheHud) {
    dialog().scaleUp("Well done!");
    EXPECT_FALSE(active("HUD"));
    EXPECT_TRUE(active("Dialog/StoryBox"));
    // Shown whole and without the leading space: this message is not typed.
    EXPECT_EQ(text("Dialog/StoryBox/StoryText"), "Well done!");
    // The message closes at 4.7 s, between the checks at 4.6 s and 4.8 s.
    seconds(4.6f);
    EXPECT_TRUE(active("Dialog/StoryBox"));
    seconds(0.2f); // 4.8 s: 3.5 + 1.2 s have passed
    EXPECT_FALSE(active("Dialog/StoryBox"));
    EXPECT_TRUE(active("HUD"));
}

TEST_F(DialogScriptTest, StartUpTextsByLevel) {
    // Level 10 has the same line as level 1. The rows with 0, 11 and 16 lie outside the levels
    // that have a line.
    const std::pair<int, const char*> rows[] = {{1, "Pick Up Passenger From Downtown!"},
                                                {4, "Pick Up Passenger Ghetto Area!"},
                                                {8, "Pick Up Passenger From Moscow Avenue!"},
                                                {10, "Pick Up Passenger From Downtown!"},
                                                {0, ""}, {11, ""}, {16, ""}};
    // startupText() returns a C string, so STREQ compares the characters; EXPECT_EQ would compare
    // the pointers.
    for (auto [level, line] : rows) EXPECT_STREQ(DialogScript::startupText(level), line) << level;
}

} // namespace
} // namespace siren::test
