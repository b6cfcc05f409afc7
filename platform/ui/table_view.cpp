/*
 * Lays out a plain or grouped table lazily. reloadData only marks the structure stale; the next
 * call that needs it asks the data source for section and row counts and headers, and computes
 * each section's header and row offsets. layoutIfNeeded then keeps cells_ holding exactly the rows
 * in the visible band plus a one-row margin. It asks the data source for rows that are new and
 * moves dropped cells with a reuse identifier into a bounded pool that
 * dequeueReusableCellWithIdentifier draws from. The user* methods check the row and return
 * refusals as errors before telling the delegate or data source.
 */
#include "table_view.h"

#include <algorithm>
#include <cmath>

#include "internal.h"

namespace ui {

namespace {
// Rows just outside the visible band are asked for too, so a small scroll shows them at once.
constexpr double kMarginRows = 1;
// Dropped cells beyond this count for one identifier are not kept.
constexpr std::size_t kReusePoolLimit = 32;  // per identifier
// A plain section header is 22 points with text and absent without it; a grouped one is 46 with
// text, else a 10-point gap, which is also added once below the last section.
constexpr double kPlainHeader = 22, kGroupedHeaderWithText = 46, kGroupedGap = 10;
}  // namespace

std::shared_ptr<TableView> TableView::create(Rect frame, TableViewStyle style) {
    return make(frame, style);
}

TableView::~TableView() = default;

void TableView::setDataSource(TableDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void TableView::setRowHeight(double height) {
    // Zero, negative or unchanged heights are ignored; a new height reloads, since every row
    // offset depends on it.
    if (height <= 0 || height == rowHeight_) return;
    rowHeight_ = height;
    reloadData();
}

void TableView::reloadData() {
    structureValid_ = false;
    setNeedsDisplay();
}

void TableView::setFrame(Rect frame) {
    View::setFrame(frame);
    // Positions do not depend on the frame, but the band of rows in view does; the next layout sees it.
}

void TableView::setEditing(bool editing, bool) {
    if (editing == editing_) return;
    editing_ = editing;
    // Only cells already held get the new move-handle state; cells made later get it from
    // configureCell.
    for (auto& [ip, cell] : cells_) configureCell(*cell, ip);
    setNeedsDisplay();
}

double TableView::headerHeight(const Section& section) const {
    // An empty header string counts as no header.
    bool hasText = section.header && !section.header->empty();
    if (style_ == TableViewStyle::Plain) return hasText ? kPlainHeader : 0;
    return hasText ? kGroupedHeaderWithText : kGroupedGap;
}

void TableView::loadStructureIfNeeded() {
    if (structureValid_) return;
    // Set first, so a data source that calls back into the table while counting finds the
    // structure loaded and does not start another load.
    structureValid_ = true;
    // A reload drops every cell; cells with a reuse identifier wait in the pool.
    std::vector<IndexPath> all;
    // Keys are copied first because dropCell erases from cells_.
    for (auto& [ip, cell] : cells_) all.push_back(ip);
    for (auto& ip : all) dropCell(ip);
    selected_.reset();
    sections_.clear();
    if (dataSource_) {
        // Negative counts from the data source count as zero.
        int count = std::max(0, dataSource_->numberOfSectionsInTableView(*this));
        for (int s = 0; s < count; ++s) {
            Section section;
            section.rows = std::max(0, dataSource_->numberOfRowsInSection(*this, s));
            section.header = dataSource_->titleForHeaderInSection(*this, s);
            sections_.push_back(std::move(section));
        }
    }
    layOutSections();
    // When the content shrank, the offset is pulled back: content 300, frame 200 and old offset
    // 500 give 100.
    offset_ = std::clamp(offset_, 0.0, std::max(0.0, contentHeight_ - frame().h));
}

void TableView::dropCell(IndexPath ip) {
    auto it = cells_.find(ip);
    if (it == cells_.end()) return;
    auto cell = std::move(it->second);
    cells_.erase(it);
    cell->removeFromSuperview();
    // Cells without an identifier, or past the per-identifier limit, are released from the table
    // here.
    if (!cell->reuseIdentifier().empty() && reusePool_.count(cell->reuseIdentifier()) < kReusePoolLimit)
        reusePool_.emplace(cell->reuseIdentifier(), std::move(cell));
}

void TableView::configureCell(TableCell& cell, IndexPath ip) {
    cell.setFrame({0, rowY(ip), frame().w, rowHeight_});
    if (auto& acc = cell.accessoryView()) {
        Rect f = acc->frame();
        // The accessory sits 10 points from the right edge, centred and rounded: a 27-point switch
        // in a 44-point row goes at y round(8.5) = 9.
        acc->setFrame({frame().w - 10 - f.w, std::round((rowHeight_ - f.h) / 2), f.w, f.h});
    }
    bool movable = editing_ && dataSource_ && dataSource_->canMoveRowAtIndexPath(*this, ip);
    cell.setShowsReorderControl(movable);
}

void TableView::layoutIfNeeded() {
    auto keep = shared_from_this();  // the data source may drop the last reference to this table
    loadStructureIfNeeded();
    // Example: offset 100, height 400, rows of 44 give the band [56, 544).
    double top = offset_ - kMarginRows * rowHeight_;
    double bottom = offset_ + frame().h + kMarginRows * rowHeight_;
    // Rows whose band meets [top, bottom).
    std::vector<IndexPath> wanted;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& section = sections_[s];
        if (section.rows == 0) continue;
        // With that band and a first row at 22: floor((56 - 22) / 44) = 0 and ceil((544 - 22) /
        // 44) - 1 = 11, so rows 0 to 11, clamped to the section's last row.
        double first = std::floor((top - section.firstRow) / rowHeight_);
        double last = std::ceil((bottom - section.firstRow) / rowHeight_) - 1;
        int from = int(std::max(0.0, first)), to = int(std::min(double(section.rows - 1), last));
        for (int r = from; r <= to; ++r) wanted.push_back({s, r});
    }
    std::vector<IndexPath> gone;
    // wanted is built in section-then-row order, which is IndexPath's order, so binary_search
    // works. Rows leaving the band are dropped before new ones are asked for, so the pool is
    // filled first.
    for (auto& [ip, cell] : cells_)
        if (!std::binary_search(wanted.begin(), wanted.end(), ip)) gone.push_back(ip);
    for (auto& ip : gone) dropCell(ip);
    for (auto& ip : wanted) {
        if (cells_.count(ip)) continue;
        std::shared_ptr<TableCell> cell =
            dataSource_ ? dataSource_->cellForRowAtIndexPath(*this, ip) : nullptr;
        // Restarting discards the returned cell and recomputes the band against the new sections.
        if (!structureValid_) return layoutIfNeeded();  // the data source reloaded us while asked for a cell
        // A null cell becomes an empty cell with no reuse identifier, which is never pooled.
        if (!cell) cell = TableCell::create();
        // A data source that hands out a cell it already gave for another row moves it here.
        for (auto it = cells_.begin(); it != cells_.end(); ++it)
            if (it->second == cell) {
                cells_.erase(it);
                break;
            }
        configureCell(*cell, ip);
        addSubview(cell);
        cells_[ip] = cell;
    }
    // A new or reused cell for the selected row is marked selected again, so the selection
    // survives scrolling.
    if (selected_)
        if (auto it = cells_.find(*selected_); it != cells_.end()) it->second->setSelected(true);
    for (auto& [ip, cell] : cells_) cell->layoutIfNeeded();
}

std::shared_ptr<TableCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    if (it == reusePool_.end()) return nullptr;
    auto cell = std::move(it->second);
    reusePool_.erase(it);
    // The base prepareForReuse only clears the selection; text, image and accessory view stay
    // until the data source sets them.
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableCell> TableView::cellForRowAtIndexPath(IndexPath ip) {
    // Laid out first, so a row outside the current band gives nullptr even when it exists.
    layoutIfNeeded();
    auto it = cells_.find(ip);
    return it == cells_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableCell* cell) const {
    // Linear scan over the held cells; a pooled cell, or one out of view, gives nullopt.
    for (auto& [ip, c] : cells_)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : cells_) out.push_back(ip);
    return out;
}

int TableView::numberOfSections() {
    loadStructureIfNeeded();
    return int(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    loadStructureIfNeeded();
    return section >= 0 && section < int(sections_.size()) ? sections_[section].rows : 0;
}

void TableView::setContentOffset(double offset) {
    loadStructureIfNeeded();
    // Example: content 1000 and frame 400 clamp to [0, 600]; content shorter than the frame pins
    // the offset at 0.
    offset = std::clamp(offset, 0.0, std::max(0.0, contentHeight_ - frame().h));
    if (offset == offset_) return;
    offset_ = offset;
    setNeedsDisplay();
}

double TableView::contentHeight() {
    loadStructureIfNeeded();
    return contentHeight_;
}

double TableView::rowY(IndexPath ip) {
    loadStructureIfNeeded();
    // Only the section is checked; a row past the end gives a position beyond that section.
    if (ip.section < 0 || ip.section >= int(sections_.size())) return 0;
    return sections_[ip.section].firstRow + ip.row * rowHeight_;
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, bool) {
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return;
    double y = rowY(ip);
    // Scrolls only when the row is not wholly in view, putting its top at the top of the view;
    // near the end the clamp may leave it lower.
    if (y < offset_ || y + rowHeight_ > offset_ + frame().h) setContentOffset(y);
}

void TableView::selectRowAtIndexPath(IndexPath ip, bool) {
    // Only the previous row's cell, if still held, is cleared; selected_ is replaced in any case.
    if (selected_ && *selected_ != ip)
        if (auto it = cells_.find(*selected_); it != cells_.end()) it->second->setSelected(false);
    selected_ = ip;
    if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(true);
    setNeedsDisplay();
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool) {
    if (auto it = cells_.find(ip); it != cells_.end()) it->second->setSelected(false);
    // A different selected row stays selected.
    if (selected_ == ip) selected_.reset();
    setNeedsDisplay();
}

foundation::Result<void> TableView::userTapRow(IndexPath ip) {
    auto keep = shared_from_this();
    // The count check loads the structure first; a row or section out of range is refused before
    // anything changes.
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return detail::refused("no such row");
    if (editing_) return {};  // rows are not selectable while the table is in move mode
    selectRowAtIndexPath(ip, false);
    if (delegate_) delegate_->didSelectRowAtIndexPath(*this, ip);
    return {};
}

foundation::Result<void> TableView::userTapAccessory(IndexPath ip) {
    auto keep = shared_from_this();
    // Only rows held as cells can have their accessory tapped; a row out of view is refused even
    // when it exists.
    auto it = cells_.find(ip);
    if (it == cells_.end()) return detail::refused("no such row");
    if (it->second->accessoryType() != CellAccessoryType::DetailDisclosureButton)
        return detail::refused("row has no detail button");
    if (delegate_) delegate_->accessoryButtonTappedForRowWithIndexPath(*this, ip);
    return {};
}

foundation::Result<void> TableView::userMoveRow(IndexPath from, IndexPath to) {
    auto keep = shared_from_this();
    loadStructureIfNeeded();
    if (!editing_) return detail::refused("table is not in editing mode");
    int sections = int(sections_.size());
    if (from.section < 0 || from.section >= sections || from.row < 0 ||
        from.row >= sections_[from.section].rows)
        return detail::refused("no such row");
    if (to.section < 0 || to.section >= sections) return detail::refused("no such destination");
    // Within its own section the destination runs to rows - 1, since the row leaves first; another
    // section also allows rows, to append. Five rows in section 0 allow 0 to 4; a 3-row
    // destination allows 0 to 3.
    int limit = sections_[to.section].rows - (to.section == from.section ? 1 : 0);
    if (to.row < 0 || to.row > limit) return detail::refused("no such destination");
    if (!dataSource_ || !dataSource_->canMoveRowAtIndexPath(*this, from))
        return detail::refused("row cannot be moved");
    if (from == to) return {};
    // Move the cells as the user dragged them, then tell the data source; it is not asked again.
    std::map<IndexPath, std::shared_ptr<TableCell>> moved;
    std::shared_ptr<TableCell> dragged;
    for (auto& [ip, cell] : cells_) {
        if (ip == from) {
            dragged = cell;
            continue;
        }
        // Rows after `from` in its section close the gap, then rows at or after `to` in the
        // destination make room. Moving 0:1 to 0:3: 0:2 and 0:3 become 0:1 and 0:2, 0:4 stays, and
        // the dragged cell takes 0:3.
        IndexPath n = ip;
        if (n.section == from.section && n.row > from.row) --n.row;
        if (n.section == to.section && n.row >= to.row) ++n.row;
        moved[n] = cell;
    }
    if (dragged) moved[to] = dragged;
    cells_ = std::move(moved);
    sections_[from.section].rows--;
    sections_[to.section].rows++;
    layOutSections();
    // The selection is cleared, not moved with its row.
    selected_.reset();
    for (auto& [ip, cell] : cells_) configureCell(*cell, ip);
    setNeedsDisplay();
    dataSource_->moveRowAtIndexPath(*this, from, to);
    return {};
}

void TableView::describe(nlohmann::json& out) const {
    // describe is const, but loading the structure changes the table, so a snapshot may call the
    // data source.
    auto* self = const_cast<TableView*>(this);
    self->loadStructureIfNeeded();
    out["style"] = style_ == TableViewStyle::Grouped ? "grouped" : "plain";
    out["rowHeight"] = rowHeight_;
    out["editing"] = editing_;
    out["scroll"] = offset_;
    out["contentHeight"] = contentHeight_;
    auto sections = nlohmann::json::array();
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& section = sections_[s];
        nlohmann::json js = {
            {"header", section.header ? nlohmann::json(*section.header) : nlohmann::json(nullptr)},
            {"rowCount", section.rows},
            {"y", section.top},
            {"headerHeight", headerHeight(section)}};
        auto rows = nlohmann::json::array();
        // The map is ordered by section, then row, so lower_bound finds the section's first held
        // row. Only held rows are listed; rowCount gives the full count.
        for (auto it = cells_.lower_bound({s, 0}); it != cells_.end() && it->first.section == s; ++it) {
            nlohmann::json row = detail::viewJson(*it->second);
            row.erase("type");
            row.erase("frame");
            row["section"] = s;
            row["row"] = it->first.row;
            row["y"] = section.firstRow + it->first.row * rowHeight_;
            row["height"] = rowHeight_;
            row["movable"] = it->second->showsReorderControl();
            // Reported only while editing: with a delegate, a row indents only when it asks to and
            // its editing style is not None.
            bool indent = true;
            if (editing_ && delegate_) {
                indent = delegate_->shouldIndentWhileEditingRowAtIndexPath(*self, it->first) &&
                         delegate_->editingStyleForRowAtIndexPath(*self, it->first) != CellEditingStyle::None;
            }
            row["indent"] = editing_ && indent;
            rows.push_back(std::move(row));
        }
        js["rows"] = std::move(rows);
        sections.push_back(std::move(js));
    }
    out["sections"] = std::move(sections);
}

// Where each section and its rows start in the content, and the content's height.
void TableView::layOutSections() {
    // Example, plain style, rows of 44: section 0 has a header and 3 rows, so top 0, first row 22,
    // end 154. Section 1 has no header and 2 rows, so it starts at 154 and ends at 242, the
    // content height.
    double y = 0;
    for (auto& section : sections_) {
        section.top = y;
        section.firstRow = y + headerHeight(section);
        y = section.firstRow + section.rows * rowHeight_;
    }
    if (style_ == TableViewStyle::Grouped && !sections_.empty()) y += kGroupedGap;
    contentHeight_ = y;
}

}  // namespace ui
