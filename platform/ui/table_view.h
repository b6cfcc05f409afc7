// Plain and grouped tables. The table asks its data source only for the rows in view (its height over the row
// height) plus a small margin; scrolling asks for the others, and a row that leaves the view is dropped, so
// it is asked for again when it comes back. Data source and delegate are non-owning. Main thread only.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/result.h"
#include "object.h"
#include "table_cell.h"
#include "view.h"

namespace ui {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

enum class TableViewStyle { Plain, Grouped };

// What the table shows. Every method has a harmless default, so a screen implements only what it needs.
class TableDataSource {
  public:
    virtual ~TableDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& /*table*/) { return 1; }
    virtual int numberOfRowsInSection(TableView& /*table*/, int /*section*/) { return 0; }
    // nullptr gives an empty plain cell.
    virtual std::shared_ptr<TableCell> cellForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {
        return nullptr;
    }
    // nullopt: no header.
    virtual std::optional<std::string> titleForHeaderInSection(TableView& /*table*/, int /*section*/) {
        return std::nullopt;
    }
    // Whether the row shows a move handle in editing mode.
    virtual bool canMoveRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return false; }
    // The user dragged a row; the table has already moved the cell.
    virtual void moveRowAtIndexPath(TableView& /*table*/, IndexPath /*from*/, IndexPath /*to*/) {}
};

// What the table tells about the user's actions, and how rows look while editing.
class TableDelegate {
  public:
    virtual ~TableDelegate() = default;
    virtual void didSelectRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {}
    virtual CellEditingStyle editingStyleForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {
        return CellEditingStyle::Delete;
    }
    virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) {
        return true;
    }
};

class TableView : public View {
    UI_OBJECT(TableView)

  public:
    static std::shared_ptr<TableView> create(Rect frame, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    void setDataSource(TableDataSource* dataSource);
    void setDelegate(TableDelegate* delegate) { delegate_ = delegate; }
    TableDataSource* dataSource() const { return dataSource_; }
    TableDelegate* delegate() const { return delegate_; }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);

    // Drops every cell and asks the data source again (lazily, at the next layout).
    void reloadData();

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);

    // The selected row, if any. A tap selects the row, then tells the delegate.
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(IndexPath indexPath, bool animated);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);

    // A cell dropped earlier with this reuse identifier, prepared for reuse, or nullptr.
    std::shared_ptr<TableCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The cell shown for the row, or nullptr when the row is not in view.
    std::shared_ptr<TableCell> cellForRowAtIndexPath(IndexPath indexPath);
    std::optional<IndexPath> indexPathForCell(const TableCell* cell) const;
    // The rows the table currently holds cells for, in order.
    std::vector<IndexPath> indexPathsForVisibleRows();

    int numberOfSections();
    int numberOfRowsInSection(int section);

    // Content offset in points (0 = top); clamped to the content.
    double contentOffset() const { return offset_; }
    void setContentOffset(double offset);
    double contentHeight();
    // Scrolls so that the row is in view (at the top when it was below or above).
    void scrollToRowAtIndexPath(IndexPath indexPath, bool animated);
    // Offset of the row in the content, and of a section's header.
    double rowY(IndexPath indexPath);

    // The user's actions, as the front end delivers them. A refused action fails with code Refused and the
    // reason in the error's detail ("no such row").
    foundation::Result<void> userTapRow(IndexPath indexPath);
    foundation::Result<void> userTapAccessory(IndexPath indexPath);
    foundation::Result<void> userMoveRow(IndexPath from, IndexPath to);

    void setFrame(Rect frame) override;
    void layoutIfNeeded() override;
    std::string_view kind() const override { return "table"; }
    void describe(nlohmann::json& out) const override;

  protected:
    TableView(Rect frame, TableViewStyle style) : View(frame), style_(style) {}

  private:
    struct Section {
        std::optional<std::string> header;
        int rows = 0;
        double top = 0;       // content offset of the section's header
        double firstRow = 0;  // content offset of its first row
    };
    void loadStructureIfNeeded();
    void dropCell(IndexPath indexPath);
    double headerHeight(const Section& section) const;
    void layOutSections();
    void configureCell(TableCell& cell, IndexPath indexPath);

    TableViewStyle style_;
    TableDataSource* dataSource_ = nullptr;
    TableDelegate* delegate_ = nullptr;
    double rowHeight_ = 44;
    double offset_ = 0;
    bool editing_ = false;
    bool structureValid_ = false;
    double contentHeight_ = 0;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableCell>> cells_;
    std::multimap<std::string, std::shared_ptr<TableCell>> reusePool_;
    std::optional<IndexPath> selected_;
};

}  // namespace ui
