// The methodical-file selector against the real data service: the divisions
// that have a methodical room, the room's tree with its access marks, the
// choice of a file and the refusal of a folder.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "MethodicalSelectorUnit.h"
#include "ModalDriver.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"

#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

namespace {

// Faculty 3 with a room: a file and two folders at the top, a file whose
// folder sorts after it in the query order (47 under 46, 46 under 48);
// cathedra 5 with one file; faculty 4 without a room.
const char *const kRoomSql = R"SQL(
INSERT INTO faculty (idfaculty, faculty) VALUES (3, 'Командный факультет'), (4, 'Факультет без кабинета');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (5, 'Кафедра тактики', 3);
INSERT INTO methodical_room (mrid, mr_name, idfaculty, mr_parent, mr_isfile, access_students, access_teachers) VALUES
  (41, 'Лекции', 3, 0, 0, 1, 1),
  (42, 'Лекция 1.pdf', 3, 41, 1, 1, 0),
  (43, 'Задания.docx', 3, 0, 1, 0, 1),
  (48, 'Папка верх', 3, 0, 0, 0, 0),
  (46, 'Папка ниже', 3, 48, 0, 0, 0),
  (47, 'Потерянный.pdf', 3, 46, 1, 0, 0),
  (51, 'Кафедральный.pdf', 536870917, 0, 1, 1, 1);
)SQL";

class MethodicalSelector : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(kRoomSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The tree as "name s t" lines indented by depth: s and t the learner and
    // teacher marks, "/" after a folder's name.
    static QStringList tree(TMethodicalSelector &f)
    {
        QStringList out;
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *n, int depth) {
            TMethodicalNodeData d;
            EXPECT_TRUE(f.NodeData(n, d));
            out << QStringLiteral("%1%2%3 %4%5")
                       .arg(QString(depth * 2, u' '), n->text(0), d.IsFile ? QString() : QStringLiteral("/"))
                       .arg(n->checkState(1) == Qt::Checked ? 1 : 0)
                       .arg(n->checkState(2) == Qt::Checked ? 1 : 0);
            EXPECT_EQ(n->icon(0).isNull(), d.IsFile == 1) << n->text(0).toStdString();
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), depth + 1);
        };
        for (int i = 0; i < f.Grid->topLevelItemCount(); ++i)
            walk(f.Grid->topLevelItem(i), 0);
        return out;
    }
};

TEST_F(MethodicalSelector, TheDivisionsWithARoomAndTheRoomsTree)
{
    TMethodicalSelector f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Выбор методических материалов"));
    QStringList divisions;
    for (int i = 0; i < f.edtFaculty->count(); ++i)
        divisions << f.edtFaculty->itemText(i);
    // Faculties before cathedras; a division without a room is not offered.
    EXPECT_EQ(divisions, (QStringList{QStringLiteral("Командный факультет"), QStringLiteral("Кафедра тактики")}));
    EXPECT_EQ(f.edtFaculty->currentIndex(), 0);
    EXPECT_EQ(tree(f), (QStringList{QStringLiteral("Задания.docx 01"), QStringLiteral("Лекции/ 11"),
                                    QStringLiteral("  Лекция 1.pdf 10"), QStringLiteral("Папка верх/ 00"),
                                    QStringLiteral("  Папка ниже/ 00"), QStringLiteral("Потерянный.pdf 00")}));
    QTreeWidgetItem *file = f.FindNodeByID(42);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(0), QStringLiteral("Лекция 1.pdf"));
    EXPECT_TRUE(file->parent()->isExpanded());
    EXPECT_EQ(f.FindNodeByID(99), nullptr);
    // The marks are shown, not edited.
    EXPECT_FALSE(file->flags() & Qt::ItemIsUserCheckable);
    SelectComboByKey(f.edtFaculty, 5 | 536870912);
    EXPECT_EQ(tree(f), QStringList{QStringLiteral("Кафедральный.pdf 11")});
}

TEST_F(MethodicalSelector, SaveTakesAFileRefusesAFolderAndIgnoresNoNode)
{
    TMethodicalSelector f;
    {
        xp::testing::ModalDriver none;
        f.SaveButton->click();
    }
    EXPECT_NE(f.ModalResult(), mrOk);
    f.Grid->setCurrentItem(f.FindNodeByID(41));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f.SaveButton->click();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].text, QStringLiteral("Выберите файл"));
    }
    EXPECT_NE(f.ModalResult(), mrOk);
    EXPECT_EQ(f.SelectedId, 0);
    f.Grid->setCurrentItem(f.FindNodeByID(47));
    f.SaveButton->click();
    EXPECT_EQ(f.ModalResult(), mrOk);
    EXPECT_EQ(f.SelectedId, 47);
    EXPECT_EQ(f.SelectedName, QStringLiteral("Потерянный.pdf"));
}

// The modal selector gives the chosen entry on "Сохранить" and nothing, with
// the name emptied, on "Отмена".
TEST_F(MethodicalSelector, SelectMethodicalFileGivesTheChosenEntryOrNothing)
{
    struct Case
    {
        bool choose;
        bool result;
        qint32 id;
        QString name;
    } cases[] = {{true, true, 42, QStringLiteral("Лекция 1.pdf")}, {false, false, -1, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choose);
        xp::testing::ModalDriver d;
        d.then([&](QWidget *w) {
            auto *s = qobject_cast<TMethodicalSelector *>(w);
            ASSERT_NE(s, nullptr);
            if (c.choose) {
                s->Grid->setCurrentItem(s->FindNodeByID(42));
                xp::testing::clickButton(w, QStringLiteral("Сохранить"));
            } else {
                xp::testing::clickButton(w, QStringLiteral("Отмена"));
            }
        });
        qint32 id = -1;
        QString name = QStringLiteral("прежнее");
        EXPECT_EQ(SelectMethodicalFile(id, name), c.result);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(d.pending(), 0);
    }
}

} // namespace
