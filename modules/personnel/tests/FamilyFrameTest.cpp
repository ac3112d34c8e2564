// The family frame and the member form against the real data service, on a
// small host page: the list, adding and changing a member through the
// registered member form (stored at once), deleting at once, copying the
// members to another person; the form's lists and its switches.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "familyframeunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpEduOsnEditFormUnit.h"
#include "xpFamilyEditFormUnit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// 9501 has a father and a wife; a row of mid 0 is never listed. Nations are
// idrazdel 3.
const char *const FamilyFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9501, 'Соколов', 'Андрей', 'Ильич'), (9502, 'Соколов', 'Илья', 'Андреевич'), (9503, 'Орлова', 'Мария', 'Ивановна');"
    "insert into okin (idokin, code, name, idrazdel, masculine, feminine) values"
    " (9591, '901', 'Карелы', 3, 'Карел', 'Карелка'),"
    " (9592, '902', 'Вепсы', 3, 'Вепс', 'Вепсянка');"
    "insert into xp_personal_file_family (xp_fm_id, mid, lastname, firstname, patronymic, birthday, relationship,"
    " militaryrank, militarybranch, health, isdead, isperish, uvolen) values"
    " (9511, 9501, 'Соколов', 'Илья', 'Петрович', '1950-03-02', 'Отец', 'Полковник', 'СУХОПУТНЫЕ ВОЙСКА', null, 1, 0, 1),"
    " (9512, 9501, 'Соколова', 'Елена', 'Викторовна', '1978-11-20', 'Жена', null, null, 'здоров(а)', 0, 0, 0),"
    " (9513, 0, 'Никто', 'Ничей', null, null, 'Брат', null, null, null, 0, 0, 0),"
    " (9514, 9503, 'Орлов', 'Пётр', null, '1975-01-01', 'Муж', null, null, null, 0, 0, 0);"
    "insert into militarydistrict (mdid, name, SVOCode, archive) values"
    " (9521, 'Тихоокеанский флот', '07', false), (9522, 'Амурская флотилия', null, false),"
    " (9523, 'Южный военный округ', '03', false), (9524, 'Штаб тыла', null, false),"
    " (9525, 'Забайкальский военный округ', null, true);";

class FamilyFrames : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(FamilyFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        tab = new QWidget(pages);
        tab->setLayout(new QVBoxLayout);
        pages->addTab(tab, QStringLiteral("Семья"));
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        boxes.reset();
        host.reset();
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    TFamilyFrame *frameFor(qint32 Mid)
    {
        auto *f = new TFamilyFrame(tab);
        tab->layout()->addWidget(f);
        f->Init(Mid, false, nullptr, nullptr, tab, [this] { ++changes; });
        f->EnsureLoaded();
        return f;
    }
    static QString row(TFamilyFrame *f, TcxTreeListNode *n)
    {
        QStringList r;
        for (TcxTreeListColumn *c : {f->IDPFFamilyColumn, f->FamilyNameColumn, f->FirstNameColumn, f->PatronymicColumn,
                                     f->BirthYearColumn, f->RankColumn, f->BranchColumn, f->RelationshipColumn})
            r << n->GetDisplayText(c);
        return r.join(u'|');
    }
    static std::string rows(TFamilyFrame *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->PeopleGrid->GetFirstNode(); n; n = n->GetNext())
            out << row(f, n);
        return out.join(u'\n').toStdString();
    }
    static QStringList items(TcxDBCombobox *c)
    {
        QStringList out;
        for (int i = 0; i < c->Items().Count(); ++i)
            out << c->Items().Strings(i);
        return out;
    }
    xp::TModuleRegistry m_modules;
    std::unique_ptr<QWidget> host;
    QTabWidget *pages = nullptr;
    QWidget *tab = nullptr;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    int changes = 0;
};

TEST_F(FamilyFrames, LoadListsThePersonsMembersByFirstName)
{
    TFamilyFrame *f = frameFor(9501);
    EXPECT_EQ(rows(f), "9512|Соколова|Елена|Викторовна|1978|||Жена\n"
                       "9511|Соколов|Илья|Петрович|1950|Полковник|СУХОПУТНЫЕ ВОЙСКА|Отец");
    // A member stored with mid 0 belongs to nobody and never shows.
    TFamilyFrame *nobody = frameFor(0);
    EXPECT_EQ(nobody->PeopleGrid->GetRowsCount(), 0);
}

TEST_F(FamilyFrames, TheRegistryGivesBothRecordFormsForTheirTables)
{
    boxes->leaveOpen();
    boxes->leaveOpen();
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file_family"), QStringLiteral("xp_fm_id"),
                                            nullptr, QString(), 0);
        EXPECT_TRUE(qobject_cast<TxpFamilyEditForm *>(ref.get()));
    }
    {
        TxpEditFormRef ref =
            CreateEditForm(QStringLiteral("xp_teacher_edu_osn"), QStringLiteral("xp_key"), nullptr, QString(), 0);
        EXPECT_TRUE(qobject_cast<TxpEduOsnEditForm *>(ref.get()));
    }
}

TEST_F(FamilyFrames, AddingStoresTheMemberAtOnceAfterTheNameChecks)
{
    TFamilyFrame *f = frameFor(9501);
    // Cancelled: nothing stored, no row. The registry shows its busy window
    // before each member form.
    boxes->leaveOpen();
    boxes->then([](QWidget *w) { xp::testing::clickButton(w, QStringLiteral("Отмена")); });
    f->AddRow->click();
    EXPECT_EQ(f->PeopleGrid->GetRowsCount(), 2);
    EXPECT_FALSE(f->Modified);

    boxes->leaveOpen();
    boxes->then([](QWidget *w) {
        auto *m = qobject_cast<TxpFamilyEditForm *>(w);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Новая запись"));
        EXPECT_EQ(m->Mid, 9501);
        // A new member: healthy, all three flags off, the burial place hidden.
        EXPECT_EQ(m->edtHealth->currentText(), QStringLiteral("здоров(а)"));
        for (TcxDBCheckBox *c : {m->cbDead, m->cbPerish, m->cxDBCheckBox2})
            EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(m->burialplaceEdit->isVisibleTo(m));
        EXPECT_TRUE(m->edtHealth->isVisibleTo(m));
        m->FirstNameEdit->setText(QStringLiteral("Дмитрий"));
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    boxes->press(QStringLiteral("Ок"));
    boxes->then([](QWidget *w) {
        auto *m = qobject_cast<TxpFamilyEditForm *>(w);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->LastNameEdit->hasFocus() || m->focusWidget() == m->LastNameEdit);
        m->LastNameEdit->setText(QStringLiteral("Соколов"));
        m->FirstNameEdit->setText(QString());
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    boxes->press(QStringLiteral("Ок"));
    boxes->then([](QWidget *w) {
        auto *m = qobject_cast<TxpFamilyEditForm *>(w);
        ASSERT_TRUE(m);
        m->FirstNameEdit->setText(QStringLiteral("Дмитрий"));
        m->RelationshipEdit->setEditText(QStringLiteral("Сын"));
        m->MilitaryRankEdit->setEditText(QStringLiteral("Лейтенант"));
        m->BirthdayEdit->setText(QStringLiteral("05.05.2001"));
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->AddRow->click();
    EXPECT_EQ(boxes->pending(), 0);
    QStringList warnings;
    for (const auto &b : boxes->seen())
        if (b.title == u"Внимание")
            warnings << b.text;
    EXPECT_EQ(warnings, QStringList({QStringLiteral("Укажите фамилию."), QStringLiteral("Укажите имя.")}));
    const QString key = scalar(QStringLiteral("select xp_fm_id from xp_personal_file_family where firstname = 'Дмитрий'"));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mid, lastname, relationship, militaryrank, birthday, health,"
                                    " isdead, isperish, uvolen) from xp_personal_file_family where xp_fm_id = ")
                     + key),
              QStringLiteral("9501|Соколов|Сын|Лейтенант|2001-05-05|здоров(а)|0|0|0"));
    // The new node is filled from the stored row.
    EXPECT_TRUE(f->Modified);
    ASSERT_EQ(f->PeopleGrid->GetRowsCount(), 3);
    EXPECT_EQ(row(f, f->EditedNode), key + QStringLiteral("|Соколов|Дмитрий||2001|Лейтенант||Сын"));
}

TEST_F(FamilyFrames, ChangingRefreshesOnlyTheEditedRowAndRemovingDeletesAtOnce)
{
    TFamilyFrame *f = frameFor(9501);
    TcxTreeListNode *wife = f->PeopleGrid->GetFirstNode();
    TcxTreeListNode *father = wife->GetNext();
    // Changed behind the frame: shows only after a load.
    scalar(QStringLiteral("update xp_personal_file_family set militaryrank = 'Генерал-майор' where xp_fm_id = 9511"));
    f->PeopleGrid->SetFocusedNode(wife);
    boxes->leaveOpen();
    boxes->then([](QWidget *w) {
        auto *m = qobject_cast<TxpFamilyEditForm *>(w);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->LastNameEdit->text(), QStringLiteral("Соколова"));
        m->maidennameEdit->setText(QStringLiteral("Петрова"));
        m->PatronymicEdit->setText(QStringLiteral("Викторовна-Петровна"));
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    f->EditRow->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(row(f, wife), QStringLiteral("9512|Соколова|Елена|Викторовна-Петровна|1978|||Жена"));
    EXPECT_EQ(row(f, father), QStringLiteral("9511|Соколов|Илья|Петрович|1950|Полковник|СУХОПУТНЫЕ ВОЙСКА|Отец"));
    EXPECT_EQ(scalar(QStringLiteral("select maidenname from xp_personal_file_family where xp_fm_id = 9512")),
              QStringLiteral("Петрова"));
    // Editing stores the row itself; the frame is not marked modified.
    EXPECT_FALSE(f->Modified);

    // Deleting checks the person: a node that holds another person's member
    // key goes from the grid but leaves that row.
    father->setValue(f->IDPFFamilyColumn->ItemIndex(), 9514);
    f->PeopleGrid->SetFocusedNode(father);
    EXPECT_TRUE(f->RemoveRow());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_family where xp_fm_id = 9514")),
              QStringLiteral("1"));
    f->PeopleGrid->SetFocusedNode(wife);
    boxes->press(QStringLiteral("Да"));
    f->DeleteRow->click();
    EXPECT_EQ(f->PeopleGrid->GetRowsCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_family where xp_fm_id = 9512")),
              QStringLiteral("0"));
    EXPECT_FALSE(f->RemoveRow());
}

TEST_F(FamilyFrames, SaveCopiesEveryMemberToTheOtherPerson)
{
    TFamilyFrame *f = frameFor(9501);
    f->Save(9502);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', firstname, relationship, militaryrank, isdead,"
                                    " uvolen), ';' order by firstname) from xp_personal_file_family where mid = 9502")),
              QStringLiteral("Елена|Жена|0|0;Илья|Отец|Полковник|1|1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_family where mid = 9501")),
              QStringLiteral("2"));
    // Onto the person the members came from nothing is copied: they are his already.
    f->Save(9501);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_family where mid = 9501")),
              QStringLiteral("2"));
}

TEST_F(FamilyFrames, TheMemberFormsListsAndSwitches)
{
    boxes->leaveOpen();
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file_family"), QStringLiteral("xp_fm_id"),
                                        nullptr, QString(), 9511);
    auto *m = qobject_cast<TxpFamilyEditForm *>(ref.get());
    ASSERT_TRUE(m);
    m->Mid = 9501;
    ASSERT_TRUE(m->ShowIfUnlocked());
    // Districts, fleets, flotillas, the rest; the code in brackets; no archive.
    const QStringList districts = items(m->MilitaryDistrictEdit);
    ASSERT_FALSE(districts.isEmpty());
    EXPECT_EQ(districts.first(), QString());
    auto at = [&](const char *name) { return districts.indexOf(QString::fromUtf8(name)); };
    EXPECT_GT(at("Южный военный округ [03]"), 0);
    EXPECT_GT(at("Тихоокеанский флот [07]"), at("Южный военный округ [03]"));
    EXPECT_GT(at("Амурская флотилия"), at("Тихоокеанский флот [07]"));
    EXPECT_GT(at("Штаб тыла"), at("Амурская флотилия"));
    EXPECT_EQ(at("Забайкальский военный округ"), -1);
    EXPECT_EQ(items(m->MilitaryDistrict2Edit), districts);
    EXPECT_EQ(items(m->MilitaryRankEdit).size(), 35);
    EXPECT_EQ(items(m->MilitaryBranchEdit).size(), 23);
    EXPECT_EQ(items(m->RelationshipEdit).last(), QStringLiteral("Другая степень родства, свойства "));
    // A dead father: the burial place shows, the health field hides; both
    // unticked reverse it.
    EXPECT_TRUE(m->burialplaceEdit->isVisibleTo(m));
    EXPECT_FALSE(m->edtHealth->isVisibleTo(m));
    m->cbDead->setChecked(false);
    EXPECT_FALSE(m->burialplaceEdit->isVisibleTo(m));
    EXPECT_TRUE(m->edtHealth->isVisibleTo(m));
    EXPECT_TRUE(m->edtHealth->isEnabled());
    m->cbPerish->setChecked(true);
    EXPECT_TRUE(m->burialplaceEdit->isVisibleTo(m));
    EXPECT_TRUE(m->burialplaceEdit->isEnabled());
    EXPECT_FALSE(m->lbHealth->isVisibleTo(m));
    // The nationality list follows the relationship's word form.
    struct TCase
    {
        const char *relationship;
        const char *first;
    };
    for (const TCase &c : {TCase{"Мать", "Вепсянка"}, TCase{"Отец", "Вепс"}, TCase{"Кузен", "Вепсы"},
                           TCase{"Другая степень родства, свойства ", "Вепс"}}) {
        m->RelationshipEdit->setEditText(QString::fromUtf8(c.relationship));
        m->RelationshipEditPropertiesChange();
        QString first;
        for (m->qryNation->First(); !m->qryNation->Eof(); m->qryNation->Next())
            if (m->qryNation->FieldByName(QStringLiteral("idokin"))->AsInteger() == 9592)
                first = m->qryNation->FieldByName(QStringLiteral("name"))->AsString();
        EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.relationship;
    }
    m->CloseWithoutQuestion = true;
    m->close();
}

} // namespace
