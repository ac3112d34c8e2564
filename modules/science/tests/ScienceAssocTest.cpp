// The science association record against the real data service and
// PostgreSQL: its registrations and record path, the panels of a level, the
// role boxes, the members of people and external people (who share one key
// space) saved by the pair of key and flag, the checks and the member card.
#include "ScienceFormFixture.h"

#include "LayoutCheck.h"
#include "QStringPrintTo.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "externalmemberseditunit.h"
#include "messagesGUIunit.h"
#include "xpScienceAssocEditFormUnit.h"
#include "xpScienceAssocMidsCardFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Each run begins by deleting its own rows, so leftovers of a broken run do no harm. Member rows
// go before associations, and those before levels and people. The association that a case creates
// through the form gets a key outside the range, so it is deleted by name. The ids 23701 and 23702
// stand in both people and external_members, and 23711 has 23702 of both kinds, so code that
// compares the id alone mixes them up.
const char *const kAssocSql = R"SQL(
DELETE FROM science_assoc_mids WHERE said BETWEEN 23711 AND 23719 OR id BETWEEN 23721 AND 23729;
DELETE FROM science_assoc WHERE said BETWEEN 23711 AND 23719 OR assocname = 'Новое объединение';
DELETE FROM science_assoc_levels WHERE salid BETWEEN 23731 AND 23733;
DELETE FROM external_members WHERE id BETWEEN 23701 AND 23709;
DELETE FROM people WHERE mid BETWEEN 23701 AND 23709;
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (23701, 'Орлов', 'Игорь', 'Петрович', 'orlov23701'), (23702, 'Сизова', 'Нина', 'Юрьевна', 'sizova23702');
INSERT INTO external_members (id, fio, rank) VALUES
  (23701, 'Гостев Антон Ильич', 'Профессор'), (23702, 'Приезжая Вера Олеговна', 'Доцент');
INSERT INTO science_assoc_levels (salid, levelname, leveltype) VALUES
  (23731, 'Кружок 23731', 0), (23732, 'Рота 23732', 1), (23733, 'Совет 23733', 2);
INSERT INTO science_assoc (said, assocname, salid, chief, subchief, secretary) VALUES
  (23711, 'Совет 23711', 23733, 23701, 23702, 23702), (23712, 'Рота 23712', 23732, NULL, NULL, NULL);
INSERT INTO science_assoc_mids (id, said, mid, state, is_external_member, education) VALUES
  (23721, 23711, 23701, 'Участник', false, 'МГУ, 2001'),
  (23722, 23711, 23702, 'Участник', false, 'СПбГУ, 2005'),
  (23723, 23711, 23702, 'Участник', true, NULL),
  (23724, 23712, 23701, 'Руководитель', false, 'Карта 23724');
)SQL";

// The stored members as one string to compare, people before external members (false sorts before
// true), then by id. Row 23721 gives "23701:false:Участник:МГУ, 2001".
QString members(qint32 Said)
{
    // Joining with NULL yields NULL and string_agg skips NULLs, so without the coalesce a member
    // with no education would vanish from the result instead of showing "-".
    return QStringLiteral("SELECT string_agg(mid || ':' || is_external_member || ':' || state || ':' || coalesce(education, '-'), "
                          "' ' ORDER BY is_external_member, mid) FROM science_assoc_mids WHERE said = ")
           + QString::number(Said);
}

} // namespace

class ScienceAssoc : public ScienceFormTest
{
protected:
    // SetUpRows runs the base set-up and registers the module itself, so the inherited SetUp must
    // not be called as well.
    void SetUp() override { SetUpRows(kAssocSql); }
    // Id 0 opens a new record. The fixture holds the form, so the pointer, and any node taken from
    // its grid, is good only until closeAll().
    TxpScienceAssocEditForm *open(qint32 Id)
    {
        return openForm<TxpScienceAssocEditForm>("Science_assoc", "said", QString(), Id);
    }
    // Finds a member by id and flag together, since the id alone may match two rows. Only
    // top-level nodes are searched; nullptr means that the pair is not listed.
    static TcxTreeListNode *row(TxpScienceAssocEditForm *f, int Mid, bool External)
    {
        for (int i = 0; i < f->Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = f->Grid->Root()->getItem(i);
            if (n->getValue(f->MidColumn->ItemIndex()).toInt() == Mid
                && n->getValue(f->isExternalMemberColumn->ItemIndex()).toBool() == External)
                return n;
        }
        return nullptr;
    }
};

TEST_F(ScienceAssoc, RegisteredForItsTablesAndClaimsItsFolder)
{
    TxpEditFormRef assoc = CreateEditForm(QStringLiteral("Science_assoc"), QStringLiteral("said"), nullptr, QString(), 0);
    EXPECT_TRUE(qobject_cast<TxpScienceAssocEditForm *>(assoc.get()));
    TxpEditFormRef external =
        CreateEditForm(QStringLiteral("external_members"), QStringLiteral("id"), nullptr, QString(), 0);
    EXPECT_TRUE(qobject_cast<Texternalmembers *>(external.get()));
    // An id comes back only when the folder name starts the path and a backslash closes the
    // number. The others give 0: no closing backslash, another folder, and the name preceded by
    // "x".
    const struct
    {
        const char *Path;
        int Id;
    } cases[] = {{"ScienceAssoc\\23711\\", 23711}, {"ScienceAssoc\\23711", 0}, {"orders\\23711\\", 0}, {"xScienceAssoc\\5\\", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TxpScienceAssocEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Id) << c.Path;
}

TEST_F(ScienceAssoc, TheLevelDecidesThePanelsAndTheHeadCaption)
{
    TxpScienceAssocEditForm *council = open(23711);
    ASSERT_TRUE(council);
    // isHidden() reads the widget's own flag. isVisible() would also be false for a shown panel
    // whose tab page is not in front.
    EXPECT_FALSE(council->PanelTypeLevel2->isHidden());
    EXPECT_TRUE(council->PanelTypeLevel1->isHidden());
    EXPECT_TRUE(council->ButtonCardLevelType1->isHidden());
    EXPECT_EQ(council->lblChief->text(), QStringLiteral("Председатель"));
    // The role boxes: "Нет", then the members; the stored keys selected.
    EXPECT_EQ(council->cbChief->count(), 4);
    // Four items are "Нет" and the three member rows of 23711.
    EXPECT_EQ(council->cbChief->itemText(0), QStringLiteral("Нет"));
    EXPECT_EQ(council->cbChief->currentText(), QStringLiteral("Орлов Игорь Петрович"));
    EXPECT_EQ(GetSelectedKey(council->cbSecretary, -1), 23702);
    EXPECT_TRUE(council->MainPage->isTabVisible(council->MainPage->indexOf(council->tsFiles)));
    // With -1 both kinds are listed and a shared id appears twice; with 1 only the external member
    // 23702 is left.
    EXPECT_EQ(council->MemberIDList(-1), QStringLiteral("23701, 23702, 23702"));
    EXPECT_EQ(council->MemberIDList(1), QStringLiteral("23702"));

    TxpScienceAssocEditForm *company = open(23712);
    ASSERT_TRUE(company);
    EXPECT_FALSE(company->PanelTypeLevel1->isHidden());
    EXPECT_FALSE(company->ButtonCardLevelType1->isHidden());
    EXPECT_TRUE(company->PanelTypeLevel2->isHidden());
    EXPECT_EQ(company->lblChief->text(), QStringLiteral("Руководитель"));
    // A NULL chief selects nothing at all, which differs from item 0, "Нет".
    EXPECT_EQ(company->cbChief->currentIndex(), -1);

    // A new record has no level yet, so neither panel shows, and its files page is hidden too.
    TxpScienceAssocEditForm *fresh = open(0);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->MainPage->isTabVisible(fresh->MainPage->indexOf(fresh->tsFiles)));
    EXPECT_TRUE(fresh->PanelTypeLevel1->isHidden());
    EXPECT_TRUE(fresh->PanelTypeLevel2->isHidden());
}

TEST_F(ScienceAssoc, PeopleAndExternalMembersOfOneIdAreKeptApart)
{
    TxpScienceAssocEditForm *f = open(23711);
    ASSERT_TRUE(f);
    {
        // The external picker leaves out the one already listed.
        const QStringList offered = markKeys([f] { f->buttonAddExternalMembersClick(); }, QStringLiteral("23701"));
        // The person 23701 is already a member, yet the external 23701 is still offered: the
        // picker leaves out by kind and id, not by id alone.
        EXPECT_TRUE(offered.contains(QStringLiteral("23701")));
        EXPECT_FALSE(offered.contains(QStringLiteral("23702")));
    }
    TcxTreeListNode *added = row(f, 23701, true);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getValue(f->StateColumn->ItemIndex()).toString(), QStringLiteral("Участник"));
    // The id stays 0 while the row is unsaved, the state in which the card is refused below.
    EXPECT_EQ(added->getValue(f->idColumn->ItemIndex()).toInt(), 0);
    // A new member's card needs a save first.
    {
        // The answer is scripted before the click, because the click does not return until its
        // modal window is closed.
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        f->Grid->SetFocusedNode(added);
        f->ButtonCardLevelType1Click();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Для редактирования карточки нового участника необходимо сохранить данные!")});
    }
    // The status of one row changes that row only.
    clickTab(f->MainPage, f->tsMembers);
    ASSERT_TRUE(xp::testing::chooseInCell(f->Grid, f->StateColumn, row(f, 23702, false), QStringLiteral("Руководитель")));
    EXPECT_EQ(row(f, 23702, false)->getValue(f->StateColumn->ItemIndex()).toString(), QStringLiteral("Руководитель"));
    EXPECT_EQ(row(f, 23701, true)->getValue(f->StateColumn->ItemIndex()).toString(), QStringLiteral("Участник"));
    // The name is not typed into.
    EXPECT_EQ(xp::testing::openCell(f->Grid, f->FIOColumn, row(f, 23702, false)), nullptr);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(members(23711)), QStringLiteral("23701:false:Участник:МГУ, 2001 23702:false:Руководитель:СПбГУ, 2005 "
                                                     "23701:true:Участник:- 23702:true:Участник:-"));
    // Reopening makes the next checks read the stored rows, not the state left in the first form.
    closeAll();

    // The person 23701 removed: the external member of the same id stays, and
    // the kept members keep their cards.
    TxpScienceAssocEditForm *g = open(23711);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->Grid->Root()->GetCount(), 4);
    g->Grid->SetFocusedNode(row(g, 23701, false));
    // The deletion asks about the selected records, so this makes sure that focusing the row also
    // selected it, and it alone.
    ASSERT_EQ(g->Grid->GetSelectionCount(), 1);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        g->btnDeleteMidsClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Вы уверены, что хотите удалить выбранные записи?")});
    }
    EXPECT_FALSE(row(g, 23701, false));
    // The box follows the grid before any save: "Нет" and the three remaining members.
    EXPECT_EQ(g->cbChief->count(), 4);
    EXPECT_EQ(save(g), QStringList());
    EXPECT_EQ(scalar(members(23711)), QStringLiteral("23702:false:Руководитель:СПбГУ, 2005 23701:true:Участник:- "
                                                     "23702:true:Участник:-"));
    // The role boxes key by id alone: the head's 23701 now names the
    // external member of that id.
    EXPECT_EQ(g->cbChief->currentText(), QStringLiteral("Гостев Антон Ильич"));
    // concat_ws leaves out NULLs, so three parts prove that removing the member cleared none of
    // the roles.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', chief, subchief, secretary) from science_assoc "
                                    "where said = 23711")),
              QStringLiteral("23701|23702|23702"));
}

TEST_F(ScienceAssoc, RolesOfNoneAreStoredAsNull)
{
    TxpScienceAssocEditForm *f = open(23711);
    ASSERT_TRUE(f);
    for (QComboBox *box : {f->cbChief, f->cbSubchief, f->cbSecretary})
        f->SetComboValue(box, 0);
    EXPECT_EQ(f->cbChief->currentText(), QStringLiteral("Нет"));
    // The boxes were set from code, so the form is told of the change before save(), which expects
    // an enabled button.
    f->MarkChanged();
    EXPECT_EQ(save(f), QStringList());
    // A stored 0 would make this false, so "t" proves real NULLs in all three columns.
    EXPECT_EQ(scalar(QStringLiteral("select (chief is null) and (subchief is null) and (secretary is null) "
                                    "from science_assoc where said = 23711")),
              QStringLiteral("t"));
}

TEST_F(ScienceAssoc, TheChecksAndTheSavedMembersCard)
{
    TxpScienceAssocEditForm *f = open(0);
    ASSERT_TRUE(f);
    // The checks stop at the first failure, one window per save: the name first, then the level.
    // The form stays open, so each field filled in moves the save one check further.
    auto ok = [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); };
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите название.")});
    setField(f, "assocname", QStringLiteral("Новое объединение"));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите уровень.")});
    setField(f, "salid", 23731);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select salid from science_assoc where assocname = 'Новое объединение'")),
              QStringLiteral("23731"));
    closeAll();

    TxpScienceAssocEditForm *company = open(23712);
    ASSERT_TRUE(company);
    company->Grid->SetFocusedNode(row(company, 23701, false));
    xp::testing::ModalDriver d;
    d.passBusyWindows();
    QString education;
    // This runs while the card is open, inside the click below. A failed ASSERT leaves only the
    // lambda; education then stays empty and the comparison after the click fails too.
    d.then([&education](QWidget *w) {
        auto *card = qobject_cast<TxpScienceAssocMidsCardForm *>(w);
        ASSERT_TRUE(card);
        education = card->Table->FieldByName(QStringLiteral("education"))->AsString();
        card->Table->Edit();
        card->Table->FieldByName(QStringLiteral("experience"))->SetAsString(QStringLiteral("Три года"));
        card->MarkChanged();
        card->SaveButtonClick();
    });
    company->ButtonCardLevelType1Click();
    // Nothing pending means the card did appear and the script ran.
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(education, QStringLiteral("Карта 23724"));
    // The association itself is not saved here, so the value can have reached the table only
    // through the card's own save.
    EXPECT_EQ(scalar(QStringLiteral("select experience from science_assoc_mids where id = 23724")), QStringLiteral("Три года"));
}

TEST_F(ScienceAssoc, TheRecordFitsTheScreenWithItsCaptionsWhole)
{
    // One record of level type 2 and one of type 1, since they show different panels. Posted
    // layout events are processed first so that final sizes are measured.
    for (qint32 id : {23711, 23712}) {
        TxpScienceAssocEditForm *f = open(id);
        ASSERT_TRUE(f);
        QCoreApplication::processEvents();
        const QStringList offences = xp::testing::layoutOffences(f);
        EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
    }
}
