// The standard facility bases and types against the real data service: the
// read-only tree and the equipment-type record form.

#include "OrgFormFixture.h"

#include "EquipTypeEditFormUnit.h"
#include "RefBookForm.h"
#include "cxDBControls.h"
#include "xpTrainingFacilitesBaseAndTypesFormUnit.h"

#include <QImage>
#include <QPalette>
#include <QTreeWidget>

#include <memory>

namespace {

// Standard bases 9102 (standard type 1) and 9101 (2), base 9103 with no
// child, 9104 not standard. Object types: 9201 under 9101, 9202 with no
// base, 9203 under the non-standard base, 9204 not standard. Room type 9301
// under 9102; equipment types 9401 under 9102 (standard), 9402 user type.
const char *const StandardTypesFixture =
    "DELETE FROM equip_type; DELETE FROM roomtypes; DELETE FROM training_facilites_object_types;"
    "DELETE FROM training_facilites_object_bases;"
    "INSERT INTO std_object_types (id, name, object_type) VALUES (9011, 'Тир', 1), (9012, 'Аудитория', 2), "
    "(9013, 'ЭВМ', 3), (9014, 'Проектор', 3);"
    "INSERT INTO training_facilites_object_bases (tfobid, title, standard_type) VALUES (9101, 'Полевая база', 2), "
    "(9102, 'Учебный городок', 1), (9103, 'Спортивная база', 3), (9104, 'Автопарк', NULL);"
    "INSERT INTO training_facilites_object_types (tfotid, title, standard_type, tfobid) VALUES "
    "(9201, 'Стрелковый тир', 9011, 9101), (9202, 'Полигон', 9011, NULL), (9203, 'Автодром', 9011, 9104), "
    "(9204, 'Склад', NULL, 9101);"
    "INSERT INTO roomtypes (rtid, name, standard_type, tfobid) VALUES (9301, 'Лекционная аудитория', 9012, 9102);"
    "INSERT INTO equip_type (id, name, standard_type, tfobid, std_amount) VALUES "
    "(9401, 'Персональный компьютер', 9013, 9102, 30), (9402, 'Оргтехника', NULL, NULL, NULL);";

class StandardTypes : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        // The call names ModuleTest directly and the rows come from prepare, so a test starts from
        // StandardTypesFixture alone.
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(StandardTypesFixture));
    }
    static QStringList rows(QTreeWidget *Tree)
    {
        QStringList out;
        // Walks parents before their children and marks depth by two leading spaces, so one flat
        // list checks order, nesting and both columns: the object type 9201 comes out as "  Тип
        // объекта|Стрелковый тир".
        for (QTreeWidgetItemIterator it(Tree); *it; ++it)
            out << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0) + u'|' + (*it)->text(1);
        return out;
    }
    TEquipTypeEditForm *openType(qint32 Id)
    {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("equip_type"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *form = qobject_cast<TEquipTypeEditForm *>(f.get());
        if (!form) {
            // A function that returns a value cannot use ASSERT macros; the failure is recorded
            // here and the null return ends the test at its own ASSERT_TRUE.
            ADD_FAILURE() << "no equipment type form";
            return nullptr;
        }
        // The reference moves into the fixture, which keeps the form alive after this method
        // returns; the raw pointer handed back does not own it.
        m_refs.push_back(std::move(f));
        m_open.append(form);
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
};

TEST_F(StandardTypes, TreeShowsTheStandardBasesWithTheirStandardTypes)
{
    xp::TFormRequest r;
    r.Name = QStringLiteral("TxpTrainingFacilitesBaseAndTypesForm");
    r.LoadTree = true;
    std::unique_ptr<QWidget> w(m_modules.CreateForm(r));
    auto *f = qobject_cast<TxpTrainingFacilitesBaseAndTypesForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Базы объектов УМБ - Типы объектов УМБ (нередактируемый)"));
    // Bases follow standard_type (1, 2, 3) and not their ids, so 9102 precedes 9101. Base 9104,
    // the types 9202, 9203 and 9204 and the user type 9402 must be absent, each for the reason
    // given at the fixture.
    const QStringList expected{"База|Учебный городок",        "  Тип элемента|Лекционная аудитория",
                               "  Тип средства|Персональный компьютер", "База|Полевая база",
                               "  Тип объекта|Стрелковый тир",       "База|Спортивная база"};
    EXPECT_EQ(rows(f->Grid), expected);
    EXPECT_EQ(f->Grid->topLevelItem(2)->childCount(), 0);
    EXPECT_TRUE(f->Grid->topLevelItem(0)->isExpanded());
    f->show();
    // A refresh must replace the rows, not append to them: the same six lines are expected. Item
    // pointers are taken only after it, since a rebuilt tree would leave older ones dangling.
    f->RefreshButton->click();
    EXPECT_EQ(rows(f->Grid), expected);

    // Colours by kind, white text when selected, rows of 20 pixels at least, no editing.
    QTreeWidgetItem *base = f->Grid->topLevelItem(0);
    EXPECT_EQ(base->background(0).color(), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(base->background(1).color(), QColor(0xA6, 0xCA, 0xF0));
    // The kind decides the text colour of the title column: green for a room type, olive for an
    // equipment type, blue for an object type.
    EXPECT_EQ(base->child(0)->foreground(1).color(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(base->child(1)->foreground(1).color(), QColor(0x80, 0x80, 0x00));
    EXPECT_EQ(f->Grid->topLevelItem(1)->child(0)->foreground(1).color(), QColor(0x00, 0x00, 0xFF));
    QStyleOptionViewItem option;
    option.initFrom(f->Grid);
    const QModelIndex index = f->Grid->model()->index(0, 1);
    EXPECT_GE(f->Grid->itemDelegate()->sizeHint(option, index).height(), 20);
    EXPECT_GE(f->Grid->visualItemRect(base).height(), 20);
    EXPECT_EQ(f->Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(base->flags() & Qt::ItemIsEditable);

    // A selected row's text is white, whatever the palette would give: with
    // dark selected text on a navy highlight, the blue object type is drawn
    // in white.
    QPalette palette = f->Grid->palette();
    // Both groups are set because a selected row is drawn with the Inactive colours when the test
    // window does not hold the focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(g, QPalette::Highlight, QColor(0x00, 0x00, 0x80));
        palette.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    f->Grid->setPalette(palette);
    QTreeWidgetItem *objectType = f->Grid->topLevelItem(1)->child(0);
    f->Grid->setCurrentItem(objectType, 1);
    ASSERT_TRUE(objectType->isSelected());
    // Narrows the row to the title column, so that the text of the kind column is not counted. The
    // tall second rectangle leaves the row's own height as it is.
    const QRect cell = f->Grid->visualItemRect(objectType).intersected(
        QRect(f->Grid->columnViewportPosition(1), 0, f->Grid->columnWidth(1), f->Grid->viewport()->height()));
    const QImage image = f->Grid->viewport()->grab(cell).toImage();
    int white = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only near-white and near-black pixels count. The navy highlight (0, 0, 128) is
            // neither, as its blue exceeds 40, and blended glyph edges mostly fall between. Text
            // drawn in the palette's black would raise dark; text left blue would leave white at
            // zero.
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230)
                ++white;
            else if (c.red() < 40 && c.green() < 40 && c.blue() < 40)
                ++dark;
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(dark, 0);
    f->close();
}

TEST_F(StandardTypes, StandardTypeKeepsItsNameAndNamesMustBeGivenAndUnique)
{
    // Type 9401 has a standard_type, so its name is locked; 9402 has none and can be renamed.
    auto *f = openType(9401);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtName->ReadOnly());
    dropForms();

    f = openType(9402);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->edtName->ReadOnly());
    // Two blanks count as no name.
    xp::setRowField(f, "name", QStringLiteral("  "));
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Внимание: Укажите название.")});
    xp::setRowField(f, "name", QStringLiteral("Персональный компьютер"));
    // The name belongs to 9401, so 9402 may not take it. Only the end of the box is compared, and
    // the size is asserted first because seen[0] needs an entry.
    const QStringList seen = save(f, {QStringLiteral("Ок")});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].endsWith(QStringLiteral("Наименование типа не уникально"))) << seen[0].toStdString();
    xp::setRowField(f, "name", QStringLiteral("Множительная техника"));
    // The same open form saves once the name is unique; a refusal does not spoil later attempts.
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM equip_type WHERE id = 9402")), QStringLiteral("Множительная техника"));
}

} // namespace
