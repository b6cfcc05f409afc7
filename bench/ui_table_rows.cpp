// How many rows a 2,000-row table asks its data source for before it shows its first screen, against the
// floor of one screenful (the rows its height can show). Prints one line; the ratio should stay near 1.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "ui/front_end.h"
#include "ui/ui.h"

namespace {

class CountingSource : public ui::TableDataSource {
  public:
    int structureCalls = 0;
    int cellCalls = 0;
    int numberOfSectionsInTableView(ui::TableView&) override {
        ++structureCalls;
        return 1;
    }
    int numberOfRowsInSection(ui::TableView&, int) override {
        ++structureCalls;
        return 2000;
    }
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
        ++cellCalls;
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) cell = ui::TableCell::create("Row");
        cell->setText("Row " + std::to_string(ip.row));
        return cell;
    }
};

}  // namespace

int main() {
    // The icon screens' table: 367 points high, 42-point rows.
    const double height = 367, rowHeight = 42;
    CountingSource source;
    auto table = ui::TableView::create({0, 0, 320, height}, ui::TableViewStyle::Grouped);
    table->setRowHeight(rowHeight);
    table->setDataSource(&source);
    auto window = ui::Window::create();
    window->addSubview(table);
    window->makeKeyAndVisible();

    auto start = std::chrono::steady_clock::now();
    auto snap = ui::snapshot();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    int screenful = int(std::ceil(height / rowHeight));
    std::printf(
        "ui_table_rows: first screen of 2000 rows asked for %d cells (screenful %d, ratio %.2f), "
        "%d structure calls, %.2f ms\n",
        source.cellCalls, screenful, double(source.cellCalls) / screenful, source.structureCalls, ms);
    table->setDataSource(nullptr);
    return source.cellCalls <= screenful + 2 ? 0 : 1;
}
