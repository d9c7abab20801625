// d88info --json: valid against its schema, and saying what the text
// report says, on good, damaged and odd images.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace d88test {
namespace {

using namespace d88builder;
using Json = nlohmann::json;

// The document, parsed, and kept in the folder that the schema test
// validates with a JSON Schema validator once the tests here have run.
Json Document(const std::string& text) {
    // The counter is static and never reset, so it keeps growing across tests. Together with the
    // suite and test names, it keeps each document's file name unique.
    static int count = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(D88CUT_JSON_DOCUMENTS) + "/" + test->test_suite_name() +
                             "." + test->name() + "." + std::to_string(count++) + ".json";
    // The text is written out before parsing, so even output that fails to parse is left for the
    // schema validator to see.
    WriteFile(name, Bytes(text.begin(), text.end()));
    return Json::parse(text);
}

// The JSON and the text report of one image, checked against each other.
void ExpectJsonAgreesWithText(const Bytes& image) {
    TempDir work;
    WriteFile(work.File("image.d88"), image);
    // The same image goes to d88info twice, once as JSON and once as text. The JSON then drives a
    // cursor `at` through the text lines in order.
    const RunResult json =
        RunProcess(D88InfoPath(), {"d88info", "--json", "image.d88"}, work.Path());
    const RunResult text = RunProcess(D88InfoPath(), {"d88info", "image.d88"}, work.Path());
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(json.err, "");
    const Json report = Document(json.out);

    const std::vector<std::string> lines = Lines(text.out);
    std::size_t at = 0;
    const int diskCount = report["diskCount"];
    // One disk reads "1 disk"; any other count takes the plural, for example "0 disks" or "64
    // disks".
    EXPECT_EQ(lines.at(at++), std::to_string(diskCount) + (diskCount == 1 ? " disk" : " disks"));
    // The text shows this line only when the JSON sets moreDisks. The same pattern holds for the
    // verdict line below.
    if (report["moreDisks"]) {
        EXPECT_EQ(lines.at(at++), "the file holds more than 64 disks; d88info reads the first 64");
    }
    if (!report["verdict"].is_null()) {
        EXPECT_EQ(lines.at(at++), "disk 0 does not look like a D88 image: " +
                                      report["verdict"]["text"].get<std::string>());
    }
    ASSERT_EQ(report["disks"].size(), static_cast<std::size_t>(diskCount));
    for (const Json& disk : report["disks"]) {
        const std::string start = "disk " + std::to_string(disk["index"].get<int>()) + ": ";
        const std::string& line = lines.at(at++);
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(line.rfind(start, 0), 0u);
        // The text report names a disk in ASCII under the C locale.
        const std::string name =
            disk.contains("name") && disk["name"]["text"].is_string() ? disk["name"]["text"] : "";
        // Where char is signed, bytes from 0x80 up compare below zero. A name holding any such
        // byte skips the full-line comparison, because its JSON text and ASCII line differ.
        if (std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 0; })) {
            EXPECT_EQ(disk["text"], line);
        }
        // Every note's text must appear somewhere on the disk's line, in any order.
        for (const Json& note : disk.value("notes", Json::array())) {
            EXPECT_NE(line.find(note["text"].get<std::string>()), std::string::npos) << line;
        }
        for (const Json& track : disk["tracks"]) {
            char expected[64];
            // %3d pads the track number to three places, e.g. "  track   5: ". The "record" prefix
            // also matches "records".
            std::snprintf(expected, sizeof expected, "  track %3d: %s%zu record",
                          track["track"].get<int>(), track["cutOff"] ? "over " : "",
                          track["records"].size());
            // An unformatted track replaces the record-count pattern and must carry no records.
            if (track["unformatted"]) {
                EXPECT_TRUE(track["records"].empty());
                std::snprintf(expected, sizeof expected, "  track %3d: unformatted",
                              track["track"].get<int>());
            }
            EXPECT_EQ(lines.at(at++).rfind(expected, 0), 0u) << expected;
        }
    }
    EXPECT_EQ(lines.at(at++), "what d88cut would write from disk 0:");
    // Disk 0 always yields the twelve plan items, one line each, plus a line for each marked
    // sector.
    ASSERT_EQ(report["items"].size(), 12u);
    for (const Json& item : report["items"]) {
        const std::string& line = lines.at(at++);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind("  " + item["name"].get<std::string>() + " ", 0), 0u);
        // The whole line after the first ": " must equal outcomeText.
        EXPECT_EQ(line.substr(line.find(": ") + 2), item["outcomeText"]);
        const std::string outcome = item["outcome"];
        if (outcome == "whole") {
            EXPECT_NE(line.find(": cut whole"), std::string::npos);
        } else if (outcome == "short") {
            EXPECT_NE(line.find(": cut short, " + std::to_string(item["read"].get<int>()) + " of"),
                      std::string::npos);
        } else {
            EXPECT_NE(line.find(": skipped"), std::string::npos);
            EXPECT_EQ(item["read"], 0);
        }
        if (!item["everyByte"].is_null()) {
            char every[32];
            // A whole item says "every byte 0xNN"; a short or skipped one says "every byte read
            // 0xNN".
            std::snprintf(every, sizeof every, "every byte %s0x%02X",
                          outcome == "whole" ? "" : "read ", item["everyByte"].get<unsigned>());
            EXPECT_NE(line.find(every), std::string::npos);
        }
        // Each marked sector follows on a line of its own.
        for (const Json& marked : item["marked"]) {
            const Json& sector = marked["sector"];
            char address[96];
            std::snprintf(address, sizeof address,
                          "    track %d C %d H %d R %d: ", sector["track"].get<int>(),
                          sector["c"].get<int>(), sector["h"].get<int>(), sector["r"].get<int>());
            EXPECT_EQ(lines.at(at++), address + marked["text"].get<std::string>());
        }
    }
    // canPut must be true exactly for whole items. The count of such items picks the closing
    // sentence.
    std::size_t puttable = 0;
    for (const Json& item : report["items"]) {
        EXPECT_EQ(item["canPut"], item["outcome"] == "whole");
        puttable += item["canPut"] ? 1 : 0;
    }
    const std::string& put = lines.at(at++);
    // For a count between 1 and 11, the expected value is the line itself. Only the prefix check
    // that follows then constrains it.
    EXPECT_EQ(put, puttable == 12  ? "d88put can put back all twelve items"
                   : puttable == 0 ? "d88put can put back none of the items"
                                   : put)
        << put;
    EXPECT_EQ(put.rfind("d88put can put back", 0), 0u);
    // Every text line must have been consumed, so the text report has nothing the JSON lacks.
    EXPECT_EQ(at, lines.size());
}

TEST(JsonTest, AgreesWithTheTextReportAndItsSchema) {
    // One image combines several damages: two removed sectors, a CRC status, a deleted mark, an FM
    // density flag, a short sector and a duplicated record.
    Disk damaged = Standard2D(true);
    MustRemove(damaged, 2, 1);
    MustRemove(damaged, 27, 14);
    MustFind(damaged, 9, 3).status = 0xB0;
    MustFind(damaged, 29, 5).deleted = 0x10;
    MustFind(damaged, 29, 6).density = 0x40;
    MustFind(damaged, 28, 2).data.resize(100);
    damaged.tracks[30].push_back(damaged.tracks[30][3]);
    Disk blank = Standard2D();
    // Every sector of the blank disk is filled with 0xE5.
    for (auto& [index, track] : blank.tracks) {
        for (Sector& sector : track) {
            sector.data.assign(256, 0xE5);
        }
    }
    Disk named = PlanDisk();
    // The name ends in a control byte after the Shift_JIS bytes, so the disk's name text cannot be
    // compared to the ASCII line.
    named.name = "\x83\x51\x81\x5B\x83\x80\x5C\x01";
    Bytes truncated = BuildDisk(Standard2D());
    // Dropping one byte leaves the last sector incomplete.
    truncated.pop_back();
    // A PNG file's signature and the start of its header chunk stand in for a file that is not a
    // D88 image.
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    const struct {
        const char* what;
        Bytes image;
    } cases[] = {
        {"a good image", BuildDisk(Standard2D(true))},
        {"a damaged image", BuildDisk(damaged)},
        {"a blank disk", BuildDisk(blank)},
        {"a Shift_JIS name", BuildImage({named, Disk{}})},
        {"missing its last byte", truncated},
        {"64 disks", BuildImage(std::vector<Disk>(64, PlanDisk()))},
        {"more than 64 disks", BuildImage(std::vector<Disk>(66, Disk()))},
        {"a PNG picture", png},
        {"an empty file", {}},
        {"2HD sectors under a 2D media byte", TwoHdUnder2dMedia()},
        {"zero-filled track slots", BlankTrackSlots()},
        {"dataless records first", DatalessRecordsFirst()},
        {"cut off inside track 2", CutOffInsideTrack2()},
        {"a name without a terminator", NameWithoutTerminator()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectJsonAgreesWithText(c.image);
    }
}

Json Report(const Bytes& image) {
    TempDir work;
    WriteFile(work.File("image.d88"), image);
    const RunResult run =
        RunProcess(D88InfoPath(), {"d88info", "--json", "image.d88"}, work.Path());
    // The status is checked but does not stop the test, so the output is still parsed and kept.
    EXPECT_EQ(run.status, 0);
    return Document(run.out);
}

TEST(JsonTest, GivesTheLayoutTheMediaAndTheReasonsAsCodes) {
    const Json twoHd = Report(TwoHdUnder2dMedia());
    const Json& disk = twoHd["disks"][0];
    EXPECT_EQ(disk["layout"], Json::parse(R"({"kind": "2HD", "cylinders": 77, "sides": 2,
                                              "sectorsPerTrack": 8, "sectorBytes": 1024})"));
    EXPECT_EQ(disk["mediaAgrees"], false);
    // items[1] is OP. Under the 2HD layout its sectors are found with size code 3, not the plan's.
    const Json& op = twoHd["items"][1]["unread"];
    EXPECT_EQ(op["reason"], "otherSize");
    EXPECT_EQ(op["foundN"], 3);

    const Json single = Report(SingleSidedAtEvenIndices());
    EXPECT_EQ(single["disks"][0]["layout"]["sides"], 1);
    EXPECT_EQ(single["disks"][0]["layout"]["kind"], "1D");
    EXPECT_EQ(single["disks"][0]["mediaAgrees"], false);
    const Json& prog = single["items"][0]["unread"];
    EXPECT_EQ(prog["reason"], "noTrack");
    EXPECT_EQ(prog["laterPresent"], 48);
    EXPECT_EQ(prog["foundN"], nullptr);

    const Json blank = Report(BlankTrackSlots());
    EXPECT_EQ(blank["disks"][0]["mediaAgrees"], true);
    const Json& tracks = blank["disks"][0]["tracks"];
    // The blank-slot image reports 84 tracks, and only those from index 80 on are unformatted.
    ASSERT_EQ(tracks.size(), 84u);
    EXPECT_EQ(tracks[79]["unformatted"], false);
    EXPECT_EQ(tracks[80]["unformatted"], true);
    EXPECT_EQ(tracks[80]["records"], Json::array());

    const Json dataless = Report(DatalessRecordsFirst());
    EXPECT_EQ(dataless["verdict"], nullptr);
    EXPECT_EQ(dataless["disks"][0]["tracks"][0]["records"][0]["marks"], Json::array({"oddSize"}));
    EXPECT_EQ(dataless["disks"][0]["layout"]["sectorBytes"], 256);

    Disk empty = PlanDisk();
    // Clearing the data of track 29, R 1 leaves OP's first sector holding 0 bytes.
    MustFind(empty, 29, 1).data.clear();
    const Json zero = Report(BuildDisk(empty));
    EXPECT_EQ(zero["items"][1]["unread"]["reason"], "shortSector");
    EXPECT_EQ(zero["items"][1]["unread"]["held"], 0);

    EXPECT_EQ(Report(NameWithoutTerminator())["disks"][0]["name"]["terminated"], false);
    EXPECT_EQ(Report(BuildDisk(PlanDisk()))["disks"][0]["name"]["terminated"], true);

    // 100 bytes is too short for a disk header, so the verdict carries both a code and its text.
    const Json notD88 = Report(Bytes(100, 'x'));
    EXPECT_EQ(notD88["verdict"], Json::parse(R"({"code": "shortFile",
                                                "text": "the file is shorter than a disk header"})"));
}

TEST(JsonTest, MarksEachRecordWithTheCodesOfWhatIsOdd) {
    Disk disk;
    // Two records share R 1 on track 0, and a third of 100 bytes follows at R 2. Each is given a
    // different mix of oddities.
    disk.tracks[0] = {Record(0, 0, 1, 1, Bytes(256)), Record(0, 0, 1, 1, Bytes(256))};
    disk.tracks[0][0].status = 0xB0;
    disk.tracks[0][0].density = 0x40;
    disk.tracks[0][1].deleted = 0x10;
    disk.tracks[0][1].c = 7;
    disk.tracks[0].push_back(Record(0, 0, 2, 1, Bytes(100)));
    disk.tracks[0].back().status = 0x10;
    const Json report = Report(BuildDisk(disk));
    const Json& records = report["disks"][0]["tracks"][0]["records"];
    EXPECT_EQ(records[0]["marks"], Json::array({"error", "fm"}));
    // The codes in "marks" and the order of "markTexts" differ. Here marks lists deleted first,
    // while the texts below start with foreignId.
    EXPECT_EQ(records[1]["marks"], Json::array({"deleted", "foreignId"}));
    EXPECT_EQ(records[2]["marks"], Json::array({"deleted", "oddSize"}));
    // Each mark's words, in the order the text report gives them.
    EXPECT_EQ(records[0]["markTexts"], Json::parse(R"([{"code": "error", "text": "data CRC error"},
                                                       {"code": "fm", "text": "FM"}])"));
    EXPECT_EQ(records[1]["markTexts"], Json::parse(R"([{"code": "foreignId", "text": "C 7 H 0"},
                                                       {"code": "deleted", "text": "deleted"}])"));
    // A deleted mark set by the status byte reads "deleted data". The one set by the deleted flag
    // above reads "deleted".
    EXPECT_EQ(records[2]["markTexts"], Json::parse(R"([{"code": "oddSize", "text": "100 bytes"},
                              {"code": "deleted", "text": "deleted data"}])"));
}

TEST(JsonTest, CarriesTheFactsBehindTheWords) {
    Disk disk = PlanDisk();
    disk.name = "\x83\x51\x81\x5B\x83\x80";  // "ゲーム"
    // Removing track 29, R 1 takes away OP's first sector, so OP is skipped as notFound. That
    // sector is C 14, H 1, since 29 / 2 = 14 and 29 % 2 = 1.
    MustRemove(disk, 29, 1);
    // Trimming this sector to 255 bytes stops MUS06 after its first two whole sectors: 512 read,
    // with 255 held of 256 needed.
    MustFind(disk, 27, 14).data.resize(255);
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(disk));
    const RunResult run =
        RunProcess(D88InfoPath(), {"d88info", "--json", "image.d88"}, work.Path());
    ASSERT_EQ(run.status, 0);
    const Json report = Document(run.out);
    EXPECT_EQ(report["format"], 2);
    EXPECT_EQ(report["verdict"], nullptr);
    EXPECT_EQ(report["disks"][0]["name"]["hex"], "8351815B8380");
    // The name's text is its Shift_JIS bytes converted to UTF-8, while hex keeps the raw bytes.
    EXPECT_EQ(report["disks"][0]["name"]["text"], "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");
    const Json& op = report["items"][1];
    EXPECT_EQ(op["name"], "OP");
    EXPECT_EQ(op["outcome"], "skipped");
    EXPECT_EQ(op["unread"]["reason"], "notFound");
    EXPECT_EQ(op["unread"]["sector"],
              Json::parse(R"({"track": 29, "c": 14, "h": 1, "r": 1, "n": 1})"));
    const Json& mus06 = report["items"][8];
    EXPECT_EQ(mus06["name"], "MUS06");
    EXPECT_EQ(mus06["outcome"], "short");
    EXPECT_EQ(mus06["read"], 512);
    EXPECT_EQ(mus06["unread"]["reason"], "shortSector");
    EXPECT_EQ(mus06["unread"]["held"], 255);
    EXPECT_EQ(mus06["unread"]["needed"], 256);
    EXPECT_EQ(report["items"][0]["outcome"], "whole");
    EXPECT_EQ(report["items"][0]["unread"], nullptr);
}

TEST(JsonTest, GivesANameAsTextOnlyWhereItDecodesToText) {
    const struct {
        const char* what;
        std::string name;
        std::string hex;
        Json text;
    } cases[] = {
        {"ASCII", "GAME DISK", "47414D45204449534B", "GAME DISK"},
        {"a control character first", "\x01GAME", "0147414D45", nullptr},
        {"Shift_JIS", "\x83\x51\x81\x5B\x83\x80", "8351815B8380",
         "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"},
        {"no name", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk = PlanDisk();
        disk.name = c.name;
        TempDir work;
        WriteFile(work.File("image.d88"), BuildDisk(disk));
        const RunResult run =
            RunProcess(D88InfoPath(), {"d88info", "--json", "image.d88"}, work.Path());
        ASSERT_EQ(run.status, 0);
        // The same bytes on every system: no CRLF on Windows.
        EXPECT_EQ(run.rawOut.find('\r'), std::string::npos);
        const Json report = Document(run.out);
        EXPECT_EQ(report["disks"][0]["name"]["hex"], c.hex);
        EXPECT_EQ(report["disks"][0]["name"]["text"], c.text);
    }
}

TEST(JsonTest, ListsTheSectorsOfEveryItemInReadingOrder) {
    TempDir work;
    WriteFile(work.File("image.d88"), BuildDisk(PlanDisk()));
    const RunResult run =
        RunProcess(D88InfoPath(), {"d88info", "--json", "image.d88"}, work.Path());
    ASSERT_EQ(run.status, 0);
    const Json report = Document(run.out);
    // Builds the JSON address of a sector on this layout: two sides per cylinder and size code 1.
    // For example, track 9 gives C 4, H 1.
    const auto at = [](int track, int r) {
        return Json{{"track", track}, {"c", track / 2}, {"h", track % 2}, {"r", r}, {"n", 1}};
    };
    for (const Json& item : report["items"]) {
        SCOPED_TRACE(item["name"].get<std::string>());
        const Json& sectors = item["sectors"];
        // Each item lists one sector per 256 bytes of its length, and its first and last entries
        // match the item's first and last fields.
        ASSERT_EQ(sectors.size(), item["length"].get<std::size_t>() / 256);
        EXPECT_EQ(sectors.front(), item["first"]);
        EXPECT_EQ(sectors.back(), item["last"]);
    }
    // PROG runs over both sides of cylinders 1 to 4; MUS07 crosses from
    // track 27 to 28.
    const Json& prog = report["items"][0]["sectors"];
    // With 16 sectors per track, index 15 is the last sector of track 2 and index 16 starts track
    // 3. Index 127 ends track 9 after 8 tracks, 128 sectors.
    EXPECT_EQ(prog[15], at(2, 16));
    EXPECT_EQ(prog[16], at(3, 1));
    EXPECT_EQ(prog[127], at(9, 16));
    EXPECT_EQ(report["items"][9]["sectors"], Json::array({at(27, 15), at(27, 16), at(28, 1)}));
}

TEST(JsonTest, AWrongCommandLineGivesNoJson) {
    TempDir work;
    const RunResult missing =
        RunProcess(D88InfoPath(), {"d88info", "--json", "missing.d88"}, work.Path());
    // A file that cannot be opened gives status 1, an error on stderr and no JSON at all.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "d88info: cannot open missing.d88: No such file or directory\n");
    // --json alone, with no file named, prints only the usage line.
    const RunResult none = RunProcess(D88InfoPath(), {"d88info", "--json"}, work.Path());
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "Usage: d88info [--json | --brief] [--disk N] d88file...\n");
}

TEST(JsonTest, ASurveyIsALineForEachImageWithItsPathAndDisk) {
    TempDir work;
    Disk blank;
    // two.d88 holds two disks, the second readable; one.d88 holds only one. --disk 1 therefore
    // works for the first file only.
    WriteFile(work.File("two.d88"), BuildImage({blank, Standard2D()}));
    WriteFile(work.File("one.d88"), BuildDisk(Standard2D()));
    const RunResult run = RunProcess(
        D88InfoPath(), {"d88info", "--json", "--disk", "1", "two.d88", "one.d88"}, work.Path());
    // The bad second file makes the whole run fail with status 1, yet the first file's line is
    // still written.
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const Json survey = Document(lines[0]);
    EXPECT_EQ(survey["path"], "two.d88");
    EXPECT_EQ(survey["itemDisk"], 1);
    EXPECT_EQ(survey["items"][0]["outcome"], "whole");
    EXPECT_EQ(run.err, "d88info: there is no disk 1 in one.d88, which holds 1 disk\n");
}

}  // namespace
}  // namespace d88test
