/*
 * Lays out editable load figures from a joined query and writes the touched ones back as SQL.
 * BuildLoadPanel makes one row per c_loadnames key, using loadLayoutOf to learn its slots and
 * createLoadEditor to fill them. State lives in the widgets' Tag property: a value panel holds its
 * figure key, negative once an edit went through TChangeMonitor::ValueChanged, and an editor holds
 * its slot, negative while it shows a default that has no stored row. SaveLoadValues reads both
 * signs.
 */
#include "LoadNormEditors.h"

#include "Field.h"
#include "Format.h"
#include "SqlText.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int LoadValuePanelWidth = 160;
constexpr int LoadRowMinHeight = 28;

// The slot captions of a header row.
const char *const LoadSlotCaptions[] = {"не менее", "не более"};

void setLoadTag(QWidget *Control, qint32 Tag)
{
    Control->setProperty("Tag", Tag);
}

// What the layout code gives: the number of value columns and the slots.
struct TLoadLayout
{
    int Columns = 1;
    std::vector<int> Slots;
};

// The highest set bit of the code only marks the number of columns, and each lower bit opens the
// slot of its position. So 7 (111b) gives 2 columns with slots 1 and 2, 6 (110b) gives 2 columns
// with slot 2 alone, and 3 (11b) gives 1 column with slot 1. The sign is ignored, and 0 means one
// column with one slot.
TLoadLayout loadLayoutOf(qint32 ValCount)
{
    TLoadLayout l;
    quint32 code = quint32(std::abs(ValCount));
    if (code == 0) {
        l.Slots = {1};
        return l;
    }
    int bits = 0;
    for (quint32 c = code; c != 0; c >>= 1)
        ++bits;
    l.Columns = bits - 1;
    for (int j = 0; j < l.Columns; ++j)
        if (code & (1u << j))
            l.Slots.push_back(j + 1);
    // A code of 1 names no column; the editors still need a width.
    if (l.Columns < 1)
        l.Columns = 1;
    return l;
}

bool loadStepHasFraction(double Step)
{
    return std::fabs(Step - std::trunc(Step)) > 1e-9;
}

// The bounds and step of a slot, as c_loaddefaults gives them.
struct TLoadSlotDefaults
{
    // Step, Min and Max all at 0 describe a yes/no figure, for which createLoadEditor makes a
    // check box.
    double Step = 0;
    double Default = 0;
    double Min = 0;
    double Max = 0;
};

// One figure while its rows are read.
struct TLoadFigure
{
    qint32 Key = 0;
    int Shift = 0;
    TLoadLayout Layout;
    // Slots still waiting for an editor or caption; takeLoadSlot shrinks it, and whatever is left
    // when the figure ends is filled with defaults.
    std::vector<int> Open;
    TLoadSlotDefaults Defaults;
    // The defaults of each slot read so far (slot - 1).
    std::vector<std::pair<int, TLoadSlotDefaults>> SlotDefaults;
    QWidget *ValuePanel = nullptr;
};

void takeLoadSlot(TLoadFigure &Figure, int Slot)
{
    for (auto it = Figure.Open.begin(); it != Figure.Open.end(); ++it)
        if (*it == Slot) {
            Figure.Open.erase(it);
            return;
        }
}

// Tag's absolute value is the slot and gives the position; its sign goes onto the editor for
// SaveLoadValues. The panel needs its final size by now, because the geometry is worked out from
// it and no layout moves the editors later.
QWidget *createLoadEditor(TLoadFigure &Figure, qint32 Tag, double Value, const TLoadSlotDefaults &D,
                          QList<QWidget *> &Editors)
{
    QWidget *panel = Figure.ValuePanel;
    const int n = Figure.Layout.Columns;
    const int slot = std::abs(Tag);
    const int width = (panel->width() - 25) / n - 25;
    QWidget *editor = nullptr;
    if (D.Min == 0 && D.Max == 0 && D.Step == 0) {
        auto *check = new TcxCheckBox(panel);
        // The value is set before the signal is connected, here and for the spin box, so that
        // filling the panel does not mark the row changed.
        check->setChecked(Value != 0);
        QObject::connect(check, &QCheckBox::toggled, check, [check] { TChangeMonitor::ValueChanged(check); });
        editor = check;
    } else {
        auto *spin = new QDoubleSpinBox(panel);
        spin->setDecimals(loadStepHasFraction(D.Step) ? 1 : 0);
        // Equal bounds leave the value free, as the spin edits of the system do.
        if (D.Max > D.Min)
            spin->setRange(D.Min, D.Max);
        else
            spin->setRange(-1e9, 1e9);
        spin->setSingleStep(D.Step);
        spin->setValue(Value);
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [spin] { TChangeMonitor::ValueChanged(spin); });
        editor = spin;
    }
    editor->setObjectName(QStringLiteral("LoadEditor_%1_%2").arg(Figure.Key).arg(slot));
    setLoadTag(editor, Tag);
    const int h = editor->sizeHint().height();
    // In a panel of 160 with 2 columns slot 1 starts at 25 and slot 2 at 92, each 42 wide. The
    // width does not drop below 16 even with many columns.
    editor->setGeometry((slot - 1) * (width + 25) + 25, qMax(0, (panel->height() - h) / 2), qMax(width, 16), h);
    Editors.append(editor);
    takeLoadSlot(Figure, slot);
    return editor;
}

void fillOpenLoadSlots(TLoadFigure &Figure, QList<QWidget *> &Editors)
{
    if (!Figure.ValuePanel)
        return;
    // Iterates over a copy, because createLoadEditor erases each slot from Figure.Open and would
    // invalidate the loop.
    const std::vector<int> open = Figure.Open;
    for (int slot : open) {
        // A slot's own defaults where its row was read, else the figure's last.
        TLoadSlotDefaults d = Figure.Defaults;
        for (const auto &sd : Figure.SlotDefaults)
            if (sd.first == slot)
                d = sd.second;
        // The negative tag says the slot has no stored row, so a save has to insert it.
        createLoadEditor(Figure, -slot, d.Default, d, Editors);
    }
}

// valnum carries the origin of a row: a stored value gives its positive slot, a slot with defaults
// only gives it negated, and a figure without defaults gives -1. The load is taken from the work
// table, then f_loadvalues, then the default. The joins are outer ones, so a figure with nothing
// stored still gets its row. A stored row with no school year matches year 0.
QString loadPanelSQL(qint32 OwnerId, qint32 SchoolYear, qint32 LoadKind, const QString &WorkTable)
{
    if (WorkTable.isEmpty())
        return xp::format(
            QStringLiteral("SELECT n.sorting,n.shift,n.valcount,n.c_loadnames,n.name,  d.step,d.default_load, "
                           "d.minload, d.maxload, COALESCE(v.valnum,-d.valnum,-1) as valnum, v.f_loadvalues,  "
                           "COALESCE(v.load,d.default_load) as load  FROM c_loadnames n   LEFT JOIN c_loaddefaults d "
                           "ON d.c_loadnames = n.c_loadnames   LEFT JOIN f_loadvalues v ON v.c_loadnames = "
                           "n.c_loadnames                            AND v.valnum = d.valnum                            "
                           "AND v.ownerid = %d                            AND COALESCE(v.school_year,0) = %d WHERE "
                           "n.loadkind = %d ORDER BY n.sorting,v.valnum;"),
            {qint64(OwnerId), qint64(SchoolYear), qint64(LoadKind)});
    return xp::format(
        QStringLiteral("SELECT n.sorting,n.shift,n.valcount,n.c_loadnames,n.name,  d.step,d.default_load, d.minload, "
                       "d.maxload, COALESCE(t.valnum,v.valnum,-d.valnum,-1) as valnum, v.f_loadvalues,  "
                       "COALESCE(t.load,v.load,d.default_load) as load  FROM c_loadnames n   LEFT JOIN c_loaddefaults "
                       "d ON d.c_loadnames = n.c_loadnames   LEFT JOIN f_loadvalues v ON v.c_loadnames = n.c_loadnames "
                       "                           AND v.valnum = d.valnum                            AND v.ownerid = "
                       "%0:d                            AND COALESCE(v.school_year,0) = %1:d   LEFT JOIN %3:s t ON "
                       "t.c_loadnames = n.c_loadnames                            AND t.valnum = d.valnum            "
                       "                AND t.ownerid = %0:d                            AND COALESCE(t.school_year,0) = "
                       "%1:d WHERE n.loadkind = %2:d ORDER BY n.sorting,v.valnum;"),
        {qint64(OwnerId), qint64(SchoolYear), qint64(LoadKind), WorkTable});
}

double loadNumber(TField *Field)
{
    return Field && !Field->IsNull() ? Field->AsFloat() : 0.0;
}

// Only direct children are deleted, as each takes its own descendants with it. The layout still
// holds items that are no widgets, such as the stretch BuildLoadPanel adds, and they would pile up
// with each rebuild if they were not taken out.
void clearLoadContainer(QWidget *Container)
{
    const QList<QWidget *> children = Container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        delete w;
    if (QLayout *l = Container->layout()) {
        while (QLayoutItem *item = l->takeAt(0))
            delete item;
    } else {
        auto *column = new QVBoxLayout(Container);
        column->setContentsMargins(0, 1, 0, 0);
        column->setSpacing(0);
    }
}

} // namespace

qint32 LoadTag(const QWidget *Control)
{
    return Control ? Control->property("Tag").toInt() : 0;
}

// Forcing the negative sign instead of flipping it keeps the mark through repeated edits: key 12
// becomes -12 and stays so. The form is searched upwards, and only the nearest one is marked.
void TChangeMonitor::ValueChanged(QWidget *Control)
{
    if (!Control)
        return;
    if (QWidget *panel = Control->parentWidget())
        setLoadTag(panel, -std::abs(LoadTag(panel)));
    for (QWidget *w = Control->parentWidget(); w; w = w->parentWidget())
        if (auto *form = qobject_cast<TxpEditForm *>(w)) {
            form->MarkModified();
            break;
        }
}

// A bound of 0 or less counts as none: 2 and 5 name both, 0 and 5 only the upper one.
QString FormatLoadRange(double MinLoad, double MaxLoad)
{
    if (MinLoad > 0 && MaxLoad > 0)
        return xp::format(QStringLiteral(",\r\n не менее %g и не более %g "), {MinLoad, MaxLoad});
    if (MinLoad > 0)
        return xp::format(QStringLiteral(",\r\n не менее %g "), {MinLoad});
    if (MaxLoad > 0)
        return xp::format(QStringLiteral(",\r\n не более %g "), {MaxLoad});
    return QString();
}

// Rows of one figure must follow each other in the query, since a changed key is what closes one
// figure and opens the next. Container may have no layout or a box layout, because the rows are
// added through a QBoxLayout.
void BuildLoadPanel(qint32 OwnerId, qint32 SchoolYear, qint32 LoadKind, QWidget *Container,
                    QList<QWidget *> &Editors, const QString &WorkTable)
{
    // The old editors are deleted in the next step, so their pointers have to leave the list.
    Editors.clear();
    clearLoadContainer(Container);
    auto *column = qobject_cast<QBoxLayout *>(Container->layout());
    std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(loadPanelSQL(OwnerId, SchoolYear, LoadKind, WorkTable));

    TLoadFigure figure;
    bool any = false;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 key = q->FieldByName(QStringLiteral("c_loadnames"))->AsInteger();
        TLoadSlotDefaults d;
        // Stored fractions keep their decimals: reading them as whole numbers
        // would write a changed value back cut.
        d.Step = std::round(loadNumber(q->FieldByName(QStringLiteral("step"))) * 100.0) / 100.0;
        d.Default = loadNumber(q->FieldByName(QStringLiteral("default_load")));
        d.Min = loadNumber(q->FieldByName(QStringLiteral("minload")));
        d.Max = loadNumber(q->FieldByName(QStringLiteral("maxload")));
        if (!any || key != figure.Key) {
            fillOpenLoadSlots(figure, Editors);
            any = true;
            figure = TLoadFigure();
            figure.Key = key;
            figure.Shift = q->FieldByName(QStringLiteral("shift"))->AsInteger();
            figure.Layout = loadLayoutOf(q->FieldByName(QStringLiteral("valcount"))->AsInteger());
            figure.Open = figure.Layout.Slots;
            figure.Defaults = d;

            auto *row = new QWidget(Container);
            row->setObjectName(QStringLiteral("LoadRow_%1").arg(key));
            setLoadTag(row, key);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(0);
            auto *indent = new QWidget(row);
            // A shift of 0 indents by 8 pixels, 2 by 24; a negative shift marks a header and
            // indents like 0.
            indent->setFixedWidth(figure.Shift < 0 ? 8 : 8 * (figure.Shift + 1));
            auto *label = new QLabel(row);
            label->setObjectName(QStringLiteral("LoadLabel_%1").arg(key));
            label->setWordWrap(true);
            label->setText(q->FieldByName(QStringLiteral("name"))->AsString() + FormatLoadRange(d.Min, d.Max));
            label->setContentsMargins(1, 0, 0, 0);
            figure.ValuePanel = new QWidget(row);
            figure.ValuePanel->setObjectName(QStringLiteral("LoadValues_%1").arg(key));
            setLoadTag(figure.ValuePanel, key);
            figure.ValuePanel->setFixedSize(LoadValuePanelWidth,
                                            qMax(LoadRowMinHeight, label->sizeHint().height() + 4));
            line->addWidget(indent);
            line->addWidget(label, 1);
            line->addWidget(figure.ValuePanel);
            column->addWidget(row);
        }
        figure.Defaults = d;
        const qint32 valnum = q->FieldByName(QStringLiteral("valnum"))->AsInteger();
        // -1 is ambiguous: it is slot 1 with defaults only, or a figure with no defaults at all. A
        // null step tells the second case, which must not record empty bounds for slot 1.
        if (valnum < -1 || (valnum == -1 && !q->FieldByName(QStringLiteral("step"))->IsNull()))
            figure.SlotDefaults.emplace_back(-valnum, d);
        if (figure.Shift < 0) {
            // A header row names the slots of its columns and holds no values.
            const int n = figure.Layout.Columns;
            const std::vector<int> open = figure.Open;
            for (int slot : open) {
                // With a single column there is nothing to tell apart, so it gets no caption. The
                // slot is taken all the same, or fillOpenLoadSlots would put an editor into the
                // header.
                if (n >= 2) {
                    auto *caption = new QLabel(QString::fromUtf8(LoadSlotCaptions[(slot - 1) % 2]), figure.ValuePanel);
                    caption->setObjectName(QStringLiteral("LoadSlotCaption_%1_%2").arg(key).arg(slot));
                    caption->move(((figure.ValuePanel->width() - 4) / n) * (slot - 1) + 4, 4);
                }
                takeLoadSlot(figure, slot);
            }
            continue;
        }
        if (valnum >= 0)
            createLoadEditor(figure, valnum, loadNumber(q->FieldByName(QStringLiteral("load"))), d, Editors);
    }
    fillOpenLoadSlots(figure, Editors);
    column->addStretch(1);
}

namespace {

// The text goes into the SQL unquoted, so a spin value has to come from FloatToSqlStr and not from
// its displayed text, which may use a decimal comma.
QString loadValueText(const QWidget *Editor)
{
    if (auto *check = qobject_cast<const QCheckBox *>(Editor))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *spin = qobject_cast<const QDoubleSpinBox *>(Editor))
        return qdmDataSet::FloatToSqlStr(spin->value());
    return QStringLiteral("0");
}

} // namespace

// A panel tag of 0 or more skips the editor. The sign of the editor's own tag chooses UPDATE or
// INSERT for f_loadvalues; the work table needs no such choice, as its row is deleted and inserted
// anew. All statements go to RunBatch together.
bool SaveLoadValues(qint32 OwnerId, qint32 SchoolYear, const QList<QWidget *> &Editors, const QString &WorkTable)
{
    QStringList statements;
    QList<QWidget *> inserted;
    for (QWidget *editor : Editors) {
        QWidget *panel = editor ? editor->parentWidget() : nullptr;
        if (!panel || LoadTag(panel) >= 0)
            continue;
        const qint64 figure = -LoadTag(panel);
        const qint32 tag = LoadTag(editor);
        const qint64 slot = std::abs(tag);
        const QString value = loadValueText(editor);
        if (!WorkTable.isEmpty()) {
            statements << xp::format(QStringLiteral("DELETE FROM %s x WHERE x.c_loadnames = %d AND x.valnum = %d AND "
                                                    "x.ownerid = %d AND x.school_year = %d; \r\n"),
                                     {WorkTable, figure, slot, qint64(OwnerId), qint64(SchoolYear)})
                       << xp::format(QStringLiteral("INSERT INTO %s (c_loadnames,ownerid,school_year,valnum,load) "
                                                    "VALUES(%d,%d,%d,%d,%s);\r\n"),
                                     {WorkTable, figure, qint64(OwnerId), qint64(SchoolYear), slot, value});
        } else if (tag > 0) {
            statements << xp::format(QStringLiteral("UPDATE f_loadvalues SET load = %s WHERE c_loadnames = %d AND "
                                                    "valnum = %d AND ownerid = %d AND COALESCE(school_year,0) = %d;\r\n"),
                                     {value, figure, slot, qint64(OwnerId), qint64(SchoolYear)});
        } else {
            statements << xp::format(QStringLiteral("INSERT INTO f_loadvalues (c_loadnames,ownerid,school_year,valnum,"
                                                    "load) VALUES(%d,%d,%d,%d,%s);\r\n"),
                                     {figure, qint64(OwnerId), qint64(SchoolYear), slot, value});
            inserted << editor;
        }
    }
    if (statements.isEmpty())
        return false;
    // If this throws, the editors keep their negative tags, so a retry inserts again; after
    // success a further save updates those rows.
    TxpTransaction::RunBatch(*xpDataModule(), statements, TxpTransaction::Lower(), QString());
    // Only once written do the defaults count as stored values.
    for (QWidget *editor : inserted)
        setLoadTag(editor, std::abs(LoadTag(editor)));
    return true;
}
