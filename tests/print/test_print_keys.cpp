// F7 in main mode and in search mode: the print menu for the record on the front
// card, with the data file's name in the heading, and the mode label put back.
#include "app/app_fixture.h"
#include "platform/headless/printer_memory.h"
#include "search/search.h"
#include "key_names.h"

namespace apptest {
namespace {

class PrintKeys : public AppTest {
protected:
    MemoryPrinter printer;
    PrinterSink sink{};
    void SetUp() override {
        AppTest::SetUp();
        sink = memory_printer_sink(&printer);
        printer_set_sink(&sink);
        ASSERT_EQ(load(file_bytes(numbered_records(4)), "BOOK.FIL"), Loaded::ok);
    }
    void TearDown() override {
        printer_set_sink(nullptr);
        AppTest::TearDown();
    }
    bool printed(const std::string& text) const { return printer.bytes.find(text) != std::string::npos; }
};

TEST_F(PrintKeys, F7InMainModePrintsTheCurrentRecord) {
    g_current_record = 3;
    EXPECT_EQ(run_keys(ext(kScanF7) + kEnter + kEnter), Next::stay);
    EXPECT_TRUE(printed("\n  BOOK.FIL           1 Records")) << printer.bytes;
    EXPECT_TRUE(printed("Name: Name03,Test "));
    EXPECT_FALSE(printed("Name04"));
    EXPECT_EQ(printer.jobs_ended, 1);
    EXPECT_EQ(headless_text(22, 73, 4), "MAIN");
    EXPECT_EQ(headless_text(13, 20, 11), "Name03,Test");
    EXPECT_EQ(g_current_record, 3);
}

TEST_F(PrintKeys, EscInThePrintMenuPrintsNothing) {
    EXPECT_EQ(run_keys(ext(kScanF7) + kEnter + kEsc), Next::stay);
    EXPECT_EQ(printer.bytes, "");
    EXPECT_EQ(headless_text(22, 73, 4), "MAIN");
}

TEST_F(PrintKeys, F7InSearchModePrintsTheRecordFound) {
    toggle_tag(4);
    toggle_tag(2);
    std::string tagged;
    for (int i = 0; i < 6; ++i) tagged += ext(kScanDown);
    headless_set_keys(tagged + kEnter + ext(kScanDown) + ext(kScanF7) + kEnter + kEnter);
    // The script runs out in the results, where its Esc leaves search mode.
    EXPECT_EQ(run_search_mode(g_data_file_name, 1), 2);
    EXPECT_TRUE(printed("\n  BOOK.FIL           1 Records")) << printer.bytes;
    EXPECT_TRUE(printed("Name: Name02,Test "));
    EXPECT_FALSE(printed("Name04"));
    EXPECT_EQ(printer.jobs_ended, 1);
}

}  // namespace
}  // namespace apptest
