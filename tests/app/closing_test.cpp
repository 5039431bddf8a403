// The closing questions, the results file's name and the results file, run end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "app/scenario.hpp"

namespace kova::test {
namespace {

using console::Screen;

// After the page of choice 4 (alpha 30) and its key: the closing questions.
const std::string kToClosing = std::string(kStart) + "4\r30\rk";

// The fixture adds nothing to ScenarioTest; it only names the suite.
class ClosingTest : public ScenarioTest {};

// The first closing question is answered "y" once and "Y" once, each followed by choice 4 with one
// alpha and its key. The keys run out at the third asking, whose screen is checked, and page 2 is
// the one for alpha 6.
TEST_F(ClosingTest, AnotherRangeAnyNumberOfTimesWithoutReadingTheTableAgain) {
  EXPECT_EQ(run(kToClosing + "y\r4\r5\rkY\r4\r6\rk"), kKeysRanOut);
  const Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 1), " Enter another range of alpha for computation (Y/N)?");
  // Columns 47 to 51 hold "(Y/N)", the only characters of the question shown in another colour.
  EXPECT_EQ(colors(s, 1, 52), repeat('7', 46) + repeat('F', 5) + "7");
  EXPECT_EQ(row(s, 2), "");
  EXPECT_EQ(row(s, 3), " Enter # =>?");
  EXPECT_EQ(page_alphas(pages().at(2)), std::vector<int>{6});
  // The table was read once: its title was set once, and no temperature was asked again.
  EXPECT_EQ(h.host.titles().size(), 2u);
}

TEST_F(ClosingTest, AnswersOtherThanYOrNAreRefusedAtBothQuestions) {
  // Each answer is tried at the first question and at the save question, each time in a fresh
  // console.
  for (const char* answer : {"", "yes", "Yes", "no", " y", "y ", "1"}) {
    console::HeadlessConsole first;
    EXPECT_EQ(run_on(first, kToClosing + answer + "\r"), kKeysRanOut) << '[' << answer << ']';
    const Screen s = first.con.snapshot();
    EXPECT_EQ(row(s, 4), " Enter only \"Y\" or \"N\"!") << '[' << answer << ']';
    // The message is 23 characters long, all in one colour.
    EXPECT_EQ(colors(s, 4, 23), repeat('C', 23));
    EXPECT_EQ(row(s, 5), "");
    EXPECT_EQ(row(s, 6), " Press any key to continue!");

    console::HeadlessConsole save;
    // At the save question a refused answer is followed by a key, and then the question is asked
    // again.
    EXPECT_EQ(run_on(save, kToClosing + "n\r" + answer + "\rk"), kKeysRanOut)
        << '[' << answer << ']';
    const Screen t = save.con.snapshot();
    EXPECT_EQ(row(t, 1), " Save last alpha choice results (Y/N)?");  // asked again
    EXPECT_EQ(row(t, 4), " Enter # =>?");
    const Screen refused = first_showing(save.host, " Enter only \"Y\" or \"N\"!");
    EXPECT_EQ(row(refused, 1), " Save last alpha choice results (Y/N)?");
    EXPECT_EQ(row(refused, 5), " Enter only \"Y\" or \"N\"!");
  }
}

TEST_F(ClosingTest, SaveQuestionNoEndsAtOnceWithoutAFile) {
  // The first answer is typed in quotes and is still taken as N, since the save question follows;
  // N there ends the program without writing a file.
  EXPECT_EQ(run(kToClosing + "\"N\"\rN\r"), kEndedByItself);
  const Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 1), " Save last alpha choice results (Y/N)?");
  EXPECT_EQ(row(s, 2), " \"N\" will close KOVA without any results saving!");
  EXPECT_EQ(row(s, 4), " Enter # =>? N");
}

TEST_F(ClosingTest, ResultsNameDialogueRefusesEmptyNamesAndSpecialCharacters) {
  // An empty name is refused with its own message before any file is made.
  EXPECT_EQ(run(kToClosing + "n\ry\r\r"), kKeysRanOut);
  Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 5), " Please type name of file name for saving results to");
  EXPECT_EQ(row(s, 6), " Enter name without extension: \".txt\" will be added.");
  EXPECT_EQ(row(s, 7),
            " Be careful if this file name + extension is already in use in your directory");
  EXPECT_EQ(row(s, 8), " as it will be erased !");
  EXPECT_EQ(row(s, 9), "");
  EXPECT_EQ(row(s, 10), " Enter file name for Output?");
  EXPECT_EQ(row(s, 12), " You did not set any file name");
  EXPECT_EQ(row(s, 14), " Press any key to continue!");

  // Each name holding a dot, colon or slash is refused in the box under the name. After the key
  // the screen starts again with the name request on row 1.
  for (const char* name : {"a.txt", "c:x", "d/e", "..:/"}) {
    console::HeadlessConsole special;
    EXPECT_EQ(run_on(special, kToClosing + "n\ry\r" + name + "\rk"), kKeysRanOut) << name;
    const Screen t = special.con.snapshot();
    const Screen box =
        first_showing(special.host, " No special characters like  .  :  /  allowed in file name!");
    EXPECT_EQ(row(box, 10), std::string(" Enter file name for Output? ") + name);
    EXPECT_EQ(row(box, 12), " No special characters like  .  :  /  allowed in file name!") << name;
    EXPECT_EQ(row(t, 1), " Please type name of file name for saving results to");
    EXPECT_EQ(row(t, 6), " Enter file name for Output?");
  }
}

TEST_F(ClosingTest, ResultsFileOfASingleAlphaChoice) {
  EXPECT_EQ(run(kToClosing + "n\ry\rsingle run\r"), kEndedByItself);
  const auto lines = file_lines("single run.txt");
  // Twenty-one header lines and one row for the single alpha 30.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "Program name           : KOVA_V3-06");
  EXPECT_EQ(lines[1], "This output file name  : single run.txt");
  EXPECT_EQ(lines[2], "Date (mm-dd-yyyy)      : 03-07-2026");
  EXPECT_EQ(lines[3], "Time (hh-mm-ss)        : 09:05:03");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "Sky   Temperature      :   10.00 K");
  EXPECT_EQ(lines[6], "Earth Temperature      :  290.00 K");
  EXPECT_EQ(lines[8], "FF Table file name     : flat.txt");
  // Every gain is equal: the maximum is the first sample read, moved to the horizon.
  EXPECT_EQ(
      lines[10],
      "Max     Gain           : - 0.22 dBi at phi =   0 degree(s)   and theta =  90 degree(s)");
  EXPECT_EQ(lines[11],
            repeat(' ', 34) +
                "with phi = EZNEC \"azimuth\" and theta =  90 - EZNEC \"elevation\" (deg.)");
  EXPECT_EQ(lines[13].substr(0, 25), "Average Gain (Avg_Gain): ");
  // The average gain is a 25-character label followed by a 7-character "#.#####" value, so its dBi
  // part starts at character 32.
  EXPECT_EQ(lines[13].substr(32), " (/) = -0.220 dBi");
  // The titles, the units and the row are each 109 characters long.
  EXPECT_EQ(lines[19].size(), 109u);
  EXPECT_EQ(lines[20].size(), 109u);
  EXPECT_EQ(lines[21].size(), 109u);
  EXPECT_EQ(lines[21].substr(0, 5), "   30");
  EXPECT_EQ(lines[21].substr(107), "30");
}

TEST_F(ClosingTest, ResultsFileHoldsTheRowsOfTheLastChoice) {
  // The line count is 21 header lines plus one per alpha: 19 rows for 0 to 90 in steps of 5, 91
  // rows for every degree (five pages, five keys) and 11 rows for 10 to 20.
  const struct {
    const char* choice;
    std::size_t lines;
    int first, last, step;
  } cases[] = {
      {"1\rk", 40, 0, 90, 5},
      {"2\rkkkkk", 112, 0, 90, 1},
      {"3\r10\r20\rk", 32, 10, 20, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    console::HeadlessConsole run_;
    const std::string name = "rows" + std::to_string(++n);
    // An earlier choice of alpha 30 alone is replaced by the last one.
    EXPECT_EQ(run_on(run_, kToClosing + "y\r" + c.choice + "n\ry\r" + name + "\r"), kEndedByItself)
        << c.choice;
    const auto lines = file_lines(name + ".txt");
    ASSERT_EQ(lines.size(), c.lines) << c.choice;
    int alpha = c.first;
    for (std::size_t i = 21; i < lines.size(); ++i, alpha += c.step) {
      // Characters 3 and 4 of each row hold its alpha, which rises by the step from the first.
      EXPECT_EQ(std::stoi(lines[i].substr(3, 2)), alpha);
    }
    // After the loop, alpha is one step past the last row, so this checks the last alpha written.
    EXPECT_EQ(alpha - c.step, c.last);
  }
}

// A file system whose writes fail after a number of them have succeeded: all later ones (a
// full disk), or only the next one (a refusal that a later attempt does not meet).
class FailingWrites : public console::FileSystem {
 public:
  FailingWrites(int good_writes, int error, bool once = false)
      : good_(good_writes), error_(error), once_(once) {}
  long write(int fd, const char* data, std::size_t size) override {
    // good_ counts down on every write. With good_writes 3 and once set, writes 1 to 3 pass, write
    // 4 fails with good_ at -1, and from write 5 on good_ is below -1, so every write passes
    // again. Without once, every write after the good ones fails.
    if (good_-- > 0 || (once_ && good_ < -1)) return FileSystem::write(fd, data, size);
    // A failure is returned as the negated error number.
    return -error_;
  }

 private:
  int good_;
  int error_;
  bool once_;
};

TEST_F(ClosingTest, AFullDiskEndsWithTheGenericErrorAndKeepsWhatWasWritten) {
  // One write per item: the third is the label of line 2.
  FailingWrites full(2, ENOSPC);
  h.con.files().use_file_system(&full);
  EXPECT_EQ(run(kToClosing + "n\ry\rfull\rk"), kEndedByItself);
  const Screen s = h.host.frames().back().screen;
  EXPECT_EQ(row(s, 10), " Enter file name for Output? full");
  EXPECT_EQ(row(s, 11), "");
  // The two good writes were the label and the program name, the second carrying the line end. The
  // file keeps them, and the error names the statement of the failed label.
  EXPECT_EQ(row(s, 12), "Error 75 at line 871");
  EXPECT_EQ(row(s, 14), " Press any key to close the windows!");
  EXPECT_EQ(file_text("full.txt"), "Program name           : KOVA_V3-06\r\n");
}

TEST_F(ClosingTest, ARefusedWriteAsksForTheNameAgainAndTheNextAttemptSucceeds) {
  // Writes 1 to 3 are the first line and the label of the second. The fourth, the file name, is
  // refused, so locked.txt keeps exactly those three and the name is asked for again.
  FailingWrites refused(3, EACCES, true);
  h.con.files().use_file_system(&refused);
  EXPECT_EQ(run(kToClosing + "n\ry\rlocked\rkagain\r"), kEndedByItself);
  const Screen box =
      first_showing(h.host, " A file with the same name is already opened in another application!");
  EXPECT_EQ(row(box, 10), " Enter file name for Output? locked");
  EXPECT_EQ(row(box, 12), " A file with the same name is already opened in another application!");
  EXPECT_EQ(row(box, 14), " Press any key to continue!");
  EXPECT_EQ(file_text("locked.txt"),
            "Program name           : KOVA_V3-06\r\nThis output file name  : ");
  // After the key, the name "again" is written in full, since every later write passes.
  EXPECT_EQ(file_lines("again.txt").size(), 22u);
}

TEST_F(ClosingTest, NamesTheSystemCannotOpenAreAskedAgainWithTheirMessage) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"a*b", " No  <  >  ?  *  \"  <ESC>  in the file name!"},
      {"x\x1b", " No  <  >  ?  *  \"  <ESC>  in the file name!"},
      {"missing\\folder", " Filename exceeds 222 characters!"},
  };
  // Each name is typed twice and refused twice, with one beep each time, and the message stands on
  // row 8 after the screen starts again.
  for (const auto& c : cases) {
    console::HeadlessConsole attempt;
    // Refused twice: the same answer each time.
    EXPECT_EQ(run_on(attempt, kToClosing + "n\ry\r" + c.name + "\rk" + c.name + "\r"), kKeysRanOut)
        << c.name;
    const Screen s = attempt.con.snapshot();
    EXPECT_EQ(row(s, 1), " Please type name of file name for saving results to");
    EXPECT_EQ(row(s, 8), c.message);
    EXPECT_EQ(colors(s, 8, 3), "CCC");
    EXPECT_EQ(row(s, 9), "");
    EXPECT_EQ(row(s, 10), " Press any key to continue!");
    EXPECT_EQ(attempt.host.beeps().size(), 2u);
  }
}

// A FIFO under the results file's name would wait for a reader for ever: "device unavailable"
// at the opening, answered by the generic error line.
TEST_F(ClosingTest, AResultsNameOfAFifoIsDeviceUnavailableAtTheOpening) {
  const auto fifo = folder().path() / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(run(kToClosing + "n\ry\rfifo\rk"), kEndedByItself);
  std::filesystem::remove(fifo);
  const Screen s = h.host.frames().back().screen;
  EXPECT_EQ(row(s, 10), " Enter file name for Output? fifo");
  EXPECT_EQ(row(s, 12), "Error 68 at line 868");
  EXPECT_EQ(row(s, 14), " Press any key to close the windows!");
}

// Typed in the console's code page, the name is the file's UTF-8 name on disk; the file itself
// holds the bytes as typed.
TEST_F(ClosingTest, AResultsNameBeyondAsciiIsItsUtf8NameOnDisk) {
  // Byte 0x82 of the typed name becomes the two bytes C3 A9 in the name on disk, while the name
  // written inside the file keeps the byte 0x82.
  EXPECT_EQ(run(kToClosing + "n\ry\rr\x82sum\x82\r"), kEndedByItself);
  const auto lines = file_lines("r\xC3\xA9sum\xC3\xA9.txt");
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[1], "This output file name  : r\x82sum\x82.txt");
}

}  // namespace
}  // namespace kova::test
