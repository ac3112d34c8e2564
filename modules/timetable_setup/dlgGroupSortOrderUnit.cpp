/*
 * Lets the current user arrange the groups inside each course of a school year. Load reads them
 * into m_items, a flat list where a heading with GroupId 0 stands before the groups of its course.
 * fillList shows one list row per item, so a row number is also an index into m_items. A move
 * swaps two neighbours there and refills the list; saving numbers the groups anew and stores only
 * those standing elsewhere than by default.
 */
#include "dlgGroupSortOrderUnit.h"

#include "BufDataset.h"
#include "Field.h"
#include "Format.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Headings on button face in bold white, groups in the list's colours.
class GroupSortOrderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // fillList puts the group id into this role, and 0 marks a heading.
        const bool heading = index.data(Qt::UserRole).toInt() == 0;
        const QPalette &pal = option.palette;
        // The view paints its items with one painter, so pen and font must be put back for the
        // next one.
        painter->save();
        QFont font = option.font;
        if (heading) {
            painter->fillRect(option.rect, pal.color(QPalette::Button));
            font.setBold(true);
            painter->setPen(QColor(0xFF, 0xFF, 0xFF));
        } else if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, pal.color(QPalette::Highlight));
            painter->setPen(pal.color(QPalette::HighlightedText));
        } else {
            painter->fillRect(option.rect, pal.color(QPalette::Base));
            painter->setPen(pal.color(QPalette::Text));
        }
        painter->setFont(font);
        painter->drawText(option.rect.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Rows are 20 pixels high whatever the font; only the width is measured.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 20);
    }
};

void groupSortGuard(const QObject *sender, const char *label, const std::function<void()> &f)
{
    xp::runGuarded(sender, QString::fromLatin1(label), QStringLiteral("forms"), f);
}

} // namespace

TdlgGroupSortOrder::TdlgGroupSortOrder(QWidget *Owner) : QDialog(Owner)
{
    buildUi();
}

TdlgGroupSortOrder::~TdlgGroupSortOrder() = default;

void TdlgGroupSortOrder::buildUi()
{
    setObjectName(QStringLiteral("dlgGroupSortOrder"));
    setWindowTitle(QStringLiteral("Настройка порядка отображения групп"));
    auto *layout = new QHBoxLayout(this);
    lstGroups = new QListWidget(this);
    lstGroups->setObjectName(QStringLiteral("lstGroups"));
    lstGroups->setItemDelegate(new GroupSortOrderDelegate(lstGroups));
    layout->addWidget(lstGroups, 1);
    auto *right = new QVBoxLayout;
    layout->addLayout(right);
    const auto button = [this, right](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default, and a focused one would take the Enter key;
        // without that, Enter goes to btnSave.
        b->setAutoDefault(false);
        right->addWidget(b);
        return b;
    };
    btnUp = button("btnUp", QStringLiteral("↑ Вверх"));
    btnDown = button("btnDown", QStringLiteral("↓ Вниз"));
    right->addStretch(1);
    btnSave = button("btnSave", QStringLiteral("Сохранить"));
    btnSave->setDefault(true);
    btnCancel = button("btnCancel", QStringLiteral("Отмена"));
    btnCancel->setProperty("cancel", true);
    connect(lstGroups, &QListWidget::itemClicked, this, [this] { groupSortGuard(this, "lstGroupsClick", [this] { lstGroupsClick(); }); });
    // Covers moves by keyboard, which raise no itemClicked.
    connect(lstGroups, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { groupSortGuard(this, "btnUpClick", [this] { btnUpClick(); }); });
    connect(btnDown, &QPushButton::clicked, this, [this] { groupSortGuard(this, "btnDownClick", [this] { btnDownClick(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { groupSortGuard(this, "btnSaveClick", [this] { btnSaveClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { groupSortGuard(this, "btnCancelClick", [this] { btnCancelClick(); }); });
}

void TdlgGroupSortOrder::Load(int SchoolYearId, int CourseFilter)
{
    m_schoolYear = SchoolYearId;
    m_courseFilter = CourseFilter;
    m_items.clear();
    lstGroups->clear();
    const int user = xpApp().GetUserInfo()->Mid;
    // default_pos counts from 0 by name within a course, and saved_pos is this user's stored
    // place, if there is one. Groups without a stored place fall back on the default; on a tie the
    // stored one goes first, since false sorts before true. For A, B, C with C stored at 1 and B
    // at 2, A keeps its default 0 and the order is A, C, B. CourseFilter 0 takes all courses.
    const QString sql = xp::format(
        QStringLiteral("SELECT x.* FROM (SELECT g.gid, gh.name, gh.year AS course, sdo.sort_pos AS saved_pos, "
                       "ROW_NUMBER() OVER (PARTITION BY gh.year ORDER BY gh.name, g.gid) - 1 AS default_pos "
                       "FROM groupname g JOIN group_history gh ON gh.gid = g.gid "
                       "LEFT JOIN school_year y ON y.xp_key = gh.school_year "
                       "LEFT JOIN sh_group_display_order sdo ON sdo.gid = g.gid AND sdo.school_year = %d AND sdo.mid = %d "
                       "WHERE g.cid = -1 AND COALESCE(g.owner_gid, 0) = 0 AND (gh.school_year = %d OR y.main = %d) "
                       "AND (gh.year + 1 = %d OR %d = 0)) x "
                       "ORDER BY x.course, COALESCE(x.saved_pos, x.default_pos), x.saved_pos IS NULL, x.name"),
        {SchoolYearId, user, SchoolYearId, SchoolYearId, CourseFilter, CourseFilter});
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(sql);
    bool first = true;
    int course = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const int c = q->FieldByName(u"course")->AsInteger();
        // Without the flag, a first course numbered 0 would equal the starting value and get no
        // heading.
        if (first || c != course) {
            first = false;
            course = c;
            m_items.push_back({c, 0, QString::number(c) + QStringLiteral(" курс"), 0, 0});
        }
        const int pos = q->FieldByName(u"default_pos")->AsInteger();
        // The current position starts as the default and is worked out only on saving; until then
        // the order of m_items is what counts.
        m_items.push_back({c, q->FieldByName(u"gid")->AsInteger(), q->FieldByName(u"name")->AsString(), pos, pos});
    }
    fillList(-1);
}

void TdlgGroupSortOrder::fillList(int Selected)
{
    // Clearing and selecting would raise currentRowChanged while the list is half filled. With the
    // signals blocked, updateButtons has to be called by hand afterwards.
    lstGroups->blockSignals(true);
    lstGroups->clear();
    for (const TItem &item : m_items) {
        auto *w = new QListWidgetItem(item.GroupId == 0 ? item.Text : QStringLiteral("  ") + item.Text, lstGroups);
        w->setData(Qt::UserRole, item.GroupId);
        // A heading that is not selectable can still become the current row, which is why
        // updateButtons and lstGroupsClick test for it.
        if (item.GroupId == 0)
            w->setFlags(w->flags() & ~Qt::ItemIsSelectable);
    }
    lstGroups->setCurrentRow(Selected);
    lstGroups->blockSignals(false);
    updateButtons();
}

bool TdlgGroupSortOrder::sameCourseGroup(int Index, int Course) const
{
    // The range test must come first, as callers pass i - 1 and i + 1 unchecked. A heading fails
    // as well, so no group can leave its course.
    return Index >= 0 && Index < int(m_items.size()) && m_items[size_t(Index)].GroupId != 0
           && m_items[size_t(Index)].Course == Course;
}

void TdlgGroupSortOrder::updateButtons()
{
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);
    const int i = lstGroups->currentRow();
    if (i < 0 || i >= int(m_items.size()) || m_items[size_t(i)].GroupId == 0)
        return;
    // With a heading at row 0 and its groups at rows 1 and 2, row 1 can only go down and row 2
    // only up.
    btnUp->setEnabled(sameCourseGroup(i - 1, m_items[size_t(i)].Course));
    btnDown->setEnabled(sameCourseGroup(i + 1, m_items[size_t(i)].Course));
}

void TdlgGroupSortOrder::lstGroupsClick()
{
    const int i = lstGroups->currentRow();
    if (i >= 0 && i < int(m_items.size()) && m_items[size_t(i)].GroupId == 0)
        lstGroups->setCurrentRow(-1);
    updateButtons();
}

void TdlgGroupSortOrder::moveSelected(int Delta)
{
    // Checks nothing itself: the callers' isEnabled test vouches for both the row and its
    // neighbour. From row 3 with Delta -1, items 3 and 2 change places and row 2 is selected.
    const int i = lstGroups->currentRow();
    std::swap(m_items[size_t(i)], m_items[size_t(i + Delta)]);
    fillList(i + Delta);
}

void TdlgGroupSortOrder::btnUpClick()
{
    // The button's state serves as the range check, so updateButtons must run after each change of
    // row or order.
    if (btnUp->isEnabled())
        moveSelected(-1);
}

void TdlgGroupSortOrder::btnDownClick()
{
    if (btnDown->isEnabled())
        moveSelected(1);
}

void TdlgGroupSortOrder::btnSaveClick()
{
    // Positions start again from 0 after each heading, as default_pos does in Load; otherwise the
    // two could not be compared.
    int counter = 0;
    for (TItem &item : m_items) {
        if (item.GroupId == 0)
            counter = 0;
        else
            item.CurrentPos = counter++;
    }
    const int user = xpApp().GetUserInfo()->Mid;
    QStringList statements;
    // Must come before the insert. It clears only this user's rows for the courses loaded, so the
    // order saved for other courses stays.
    statements << xp::format(QStringLiteral("DELETE FROM sh_group_display_order WHERE mid = %d AND school_year = %d AND gid IN "
                                            "(SELECT gid FROM group_history WHERE school_year = %d AND (year + 1 = %d OR %d = 0))"),
                             {user, m_schoolYear, m_schoolYear, m_courseFilter, m_courseFilter});
    QStringList values;
    for (const TItem &item : m_items)
        if (item.GroupId != 0 && item.CurrentPos != item.DefaultPos)
            values << xp::format(QStringLiteral("(%d, %d, %d, %d)"), {user, m_schoolYear, item.GroupId, item.CurrentPos});
    // An INSERT without values is not valid SQL. When all groups stand at their defaults, the
    // delete alone brings the default order back.
    if (!values.isEmpty())
        statements << QStringLiteral("INSERT INTO sh_group_display_order (mid, school_year, gid, sort_pos) VALUES ")
                          + values.join(QStringLiteral(", "));
    // If this throws, done is not reached and the dialog stays open with the user's order.
    TxpTransaction::RunBatch(*xpDataModule(), statements);
    done(QDialog::Accepted);
}

void TdlgGroupSortOrder::btnCancelClick()
{
    done(QDialog::Rejected);
}
