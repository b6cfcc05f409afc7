/*
 * Tests the table view through one object that is both its data source and its delegate and
 * records every call. Each test builds a 320 by 367 table in a key window. It changes state
 * directly or through ui::dispatch actions, whose refusal text is empty on success. It then checks
 * what the table asked for and what ui::snapshot reports. Taking a snapshot lays the table out,
 * since nothing is asked before it.
 */
#include <set>

#include "ui_fixture.h"

namespace {

// A data source that records what the table asks for.
class Counting : public ui::TableDataSource, public ui::TableDelegate {
  public:
    // Used for every section's count unless names is set.
    int sections = 1;
    int rows = 2000;
    // Every index path the table asked a cell for, in order and with repeats.
    std::vector<ui::IndexPath> asked;
    std::vector<ui::IndexPath> selected, details;
    std::vector<std::pair<ui::IndexPath, ui::IndexPath>> moves;
    // When not empty, this replaces rows as the count for each section and supplies the cell
    // texts. Moves reorder it.
    std::vector<std::string> names;
    bool reuse = false;
    // Counts cells newly created, as opposed to cells dequeued for reuse.
    int made = 0;

    int numberOfSectionsInTableView(ui::TableView&) override { return sections; }
    int numberOfRowsInSection(ui::TableView&, int) override {
        return names.empty() ? rows : int(names.size());
    }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int s) override {
        return "Section " + std::to_string(s);
    }
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
        asked.push_back(ip);
        std::shared_ptr<ui::TableCell> cell =
            reuse ? table.dequeueReusableCellWithIdentifier("Row") : nullptr;
        if (!cell) {
            cell = ui::TableCell::create("Row");
            ++made;
        }
        cell->setText(names.empty() ? "Row " + std::to_string(ip.row) : names[ip.row]);
        // Only row 1 has a detail button, so tests use row 1 and row 2 to compare the two cases.
        if (ip.row == 1) cell->setAccessoryType(ui::CellAccessoryType::DetailDisclosureButton);
        return cell;
    }
    // Row 0 is never movable.
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override { return ip.row != 0; }
    // to.row is taken as the index after removal. For example, moving 2 to 1 on {Airplane,
    // Bluetooth, Edge, Wi-Fi} erases Edge and inserts it at 1, giving {Airplane, Edge, Bluetooth,
    // Wi-Fi}. Sections are ignored.
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) override {
        moves.push_back({from, to});
        auto name = names[from.row];
        names.erase(names.begin() + from.row);
        names.insert(names.begin() + to.row, name);
    }
    // The row is selected while this runs, and then deselected, so no row stays selected after a
    // tap.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
        selected.push_back(ip);
        EXPECT_EQ(table.indexPathForSelectedRow(), ip);
        table.deselectRowAtIndexPath(ip, true);
    }
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView&, ui::IndexPath ip) override {
        details.push_back(ip);
    }
};

class TableTest : public UiTest {
  protected:
    // The window is kept in a field so that the table stays in a window for the whole test.
    std::shared_ptr<ui::TableView> makeTable(ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        table = ui::TableView::create({0, 0, 320, 367}, style);
        table->setDataSource(&data);
        table->setDelegate(&data);
        window = showInWindow(table);
        return table;
    }
    std::set<int> askedRows() const {
        std::set<int> out;
        for (auto& ip : data.asked) out.insert(ip.row);
        return out;
    }
    Counting data;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Window> window;
};

TEST_F(TableTest, AsksOnlyForAScreenfulOfRowsAndAgainWhenScrolled) {
    makeTable();
    EXPECT_TRUE(data.asked.empty()) << "nothing is asked before the table is laid out";
    auto snap = ui::snapshot();
    // 367 points of 44-point rows: 9 rows in view, one more of margin.
    EXPECT_LE(data.asked.size(), 11u);
    EXPECT_GE(data.asked.size(), 9u);
    EXPECT_EQ(snap["views"][0]["sections"][0]["rowCount"], 2000);
    // 22 + 2000 * 44 = 88022 points.
    EXPECT_EQ(snap["views"][0]["contentHeight"], 22 + 2000 * 44);  // a plain header of 22 points

    data.asked.clear();
    // An offset of 44000 puts row 1000 at the top of the view, and row 1005 is still within the
    // 367 points shown.
    EXPECT_EQ(ui::refusalText(
                  ui::dispatch({{"type", "scroll"}, {"id", table->elementId()}, {"offset", 44 * 1000}})),
              "");
    ui::snapshot();
    auto rows = askedRows();
    EXPECT_LE(rows.size(), 12u);
    EXPECT_TRUE(rows.count(1000));
    EXPECT_TRUE(rows.count(1005));
    EXPECT_FALSE(rows.count(0));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr) << "rows out of view are dropped";

    data.asked.clear();
    table->setContentOffset(0);
    table->layoutIfNeeded();
    EXPECT_TRUE(askedRows().count(0)) << "a row back in view is asked for again";

    // Scrolling past the end is clamped to the last screenful.
    table->setContentOffset(1e9);
    // The offset is clamped to 88022 - 367 = 87655.
    EXPECT_EQ(table->contentOffset(), 22 + 2000 * 44 - 367);
}

TEST_F(TableTest, ReusesDroppedCellsByIdentifier) {
    data.reuse = true;
    makeTable();
    table->layoutIfNeeded();
    int first = data.made;
    // Each 100-point step over 200 rows makes the table drop cells and ask for new ones. With
    // reuse, only a few new cells are ever made.
    for (int offset = 0; offset < 44 * 200; offset += 100) {
        table->setContentOffset(offset);
        table->layoutIfNeeded();
    }
    EXPECT_LE(data.made, first + 3) << "cells that left the view are handed out again";
    // The last offset is 8700, so row 199, at 22 + 199 * 44 = 8778, is in view.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 199})->text(), "Row 199");
}

TEST_F(TableTest, ReloadAsksAgainAndATableOutsideAWindowAsksNothing) {
    // This table is never put in a window, so even a snapshot asks it nothing.
    auto lone = ui::TableView::create({0, 0, 320, 367});
    lone->setDataSource(&data);
    ui::snapshot();
    EXPECT_TRUE(data.asked.empty());

    makeTable();
    ui::snapshot();
    data.asked.clear();
    data.rows = 3;
    table->reloadData();
    auto snap = ui::snapshot();
    // With rows set to 3, the reload asks for exactly the 3 rows.
    EXPECT_EQ(data.asked.size(), 3u);
    EXPECT_EQ(snap["views"][0]["sections"][0]["rows"].size(), 3u);
}

TEST_F(TableTest, TapSelectsAndTellsTheDelegateDetailOnlyOnDetailRows) {
    makeTable();
    auto snap = ui::snapshot();
    auto& rows = snap["views"][0]["sections"][0]["rows"];
    // The row is found by the id in the snapshot.
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", rows[2]["id"]}})), "");
    ASSERT_EQ(data.selected.size(), 1u);
    EXPECT_EQ(data.selected[0], (ui::IndexPath{0, 2}));
    EXPECT_FALSE(table->indexPathForSelectedRow());

    EXPECT_EQ(rows[1]["accessory"], "detail");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "detail"}, {"id", rows[1]["id"]}})), "");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "detail"}, {"id", rows[2]["id"]}})),
              "row has no detail button");
    // The refused detail tap never reaches the delegate.
    EXPECT_EQ(data.details.size(), 1u);
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", "r999999"}})),
              "no such element: r999999");
}

TEST_F(TableTest, MovesRowsOnlyInEditingModeAndKeepsTheCells) {
    data.names = {"Airplane", "Bluetooth", "Edge", "Wi-Fi"};
    makeTable();
    table->layoutIfNeeded();
    // The same cell object is expected at row 1 after the move.
    auto edge = table->cellForRowAtIndexPath({0, 2});
    std::string id = table->elementId();
    nlohmann::json move = {{"type", "move"}, {"id", id}, {"from", {0, 2}}, {"to", {0, 1}}};
    EXPECT_EQ(ui::refusalText(ui::dispatch(move)), "table is not in editing mode");

    table->setEditing(true, true);
    auto snap = ui::snapshot();
    EXPECT_TRUE(snap["views"][0]["editing"]);
    EXPECT_FALSE(snap["views"][0]["sections"][0]["rows"][0]["movable"]);
    EXPECT_TRUE(snap["views"][0]["sections"][0]["rows"][2]["movable"]);
    data.asked.clear();
    EXPECT_EQ(ui::refusalText(ui::dispatch(move)), "");
    // The table moves its existing cells rather than rebuilding them.
    EXPECT_TRUE(data.asked.empty()) << "a move does not ask the data source again";
    EXPECT_EQ(data.names, (std::vector<std::string>{"Airplane", "Edge", "Bluetooth", "Wi-Fi"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), edge);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->text(), "Bluetooth");

    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "move"}, {"id", id}, {"from", {0, 0}}, {"to", {0, 3}}})),
              "row cannot be moved");
    // Indices 0 to 3 are valid among the 4 rows, so 4 is out of range.
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "move"}, {"id", id}, {"from", {0, 1}}, {"to", {0, 4}}})),
              "no such destination");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "move"}, {"id", id}, {"from", {0, 9}}, {"to", {0, 1}}})),
              "no such row");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "move"}, {"id", id}, {"from", "x"}})),
              "move needs from and to as [section, row]");
    EXPECT_EQ(data.moves.size(), 1u);
}

TEST_F(TableTest, GroupedSectionsCarryHeadersAndOffsets) {
    data.sections = 2;
    data.rows = 2;
    makeTable(ui::TableViewStyle::Grouped);
    auto snap = ui::snapshot();
    auto& sections = snap["views"][0]["sections"];
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(snap["views"][0]["style"], "grouped");
    EXPECT_EQ(sections[1]["header"], "Section 1");
    double firstRowY = sections[0]["rows"][0]["y"];
    double secondSectionRow = sections[1]["rows"][0]["y"];
    EXPECT_GT(firstRowY, 0);
    // The second section's first row lies more than the first section's two 44-point rows below
    // the first row.
    EXPECT_GT(secondSectionRow, firstRowY + 2 * 44);
    EXPECT_EQ(table->rowY({1, 0}), secondSectionRow);
}

}  // namespace
