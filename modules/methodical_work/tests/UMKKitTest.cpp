// The electronic teaching kits on the demo institution: the list by the
// user's level and ties, the generation of a curriculum's kits, the kit
// editor's pages, checks, shared resources, cards and title print, and the
// value labels of its main page.
#include "ModuleTest.h"

#include "DBGridEh.h"
#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "Field.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "TestModuleShell.h"
#include "TypeText.h"
#include "UMKEditFormUnit.h"
#include "UMKLookFormUnit.h"
#include "UmkDescriptionCard.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <vector>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

// A qualification-demand card as the kit editor meets it: it records what
// it was told and reports the modified state a test gives it.
class TUmkFakeCardForm : public TxpEditForm, public UmkDescriptionCard
{
    Q_OBJECT
public:
    explicit TUmkFakeCardForm(QObject *Owner = nullptr) : TxpEditForm(Owner, TDeferredCreate{})
    {
        Table->SetTableName(QStringLiteral("qualif_demands"));
        Table->KeyField = QStringLiteral("q_demand_id");
        FinishCreate();
    }
    void SetUmkKey(qint32 Kit) override { Log << QStringLiteral("kit %1").arg(Kit); }
    qint32 UmkKey() const override { return 0; }
    void LoadUmkDescription() override { Log << QStringLiteral("load"); }
    void SaveUmkDescription() override { Log << QStringLiteral("save"); }
    void SetUmkDescriptionReadOnly(bool ReadOnly) override { Log << QStringLiteral("readonly %1").arg(ReadOnly); }
    bool UmkCardModified() const override { return ReportModified; }
    static inline QStringList Log;
    static inline bool ReportModified = false;
};

namespace {

QString umkText(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

class UMKKit : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_registry, [this](const xp::TReportRequest &r) {
            m_printed << r.Name;
            for (int i = 0; r.Params && i < r.Params->Count(); ++i)
                m_params.insert(r.Params->Name(i), r.Params->Value(i).toString());
        });
        SetAccessService(&m_access);
        m_mid = xpApp().GetUserInfo()->Mid;
        TUmkFakeCardForm::Log.clear();
        TUmkFakeCardForm::ReportModified = false;
    }
    void TearDown() override
    {
        m_kit.reset();
        m_list.reset();
        xpApp().GetUserInfo()->Mid = m_mid;
        m_shell.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    TUMKLookForm *openList(const QString &AdminLevel, qint32 User)
    {
        m_access.Levels = {{QStringLiteral("ЭУМК. Администратор"), AdminLevel}};
        xpApp().GetUserInfo()->Mid = User;
        m_list.reset(CreateUMKLookForm(nullptr));
        m_list->show();
        QApplication::processEvents();
        m_list->Refresh();
        return m_list.get();
    }
    static QString keys(TUMKLookForm *F)
    {
        QStringList out;
        xp::MemTable *t = F->DataSource()->MemTable();
        const int id = t->indexOfField(u"id"), ro = t->indexOfField(u"_ro");
        for (int i = 0; i < t->recordCount(); ++i)
            out << t->value(i, id).toString() + (QStringList{QStringLiteral("true"), QStringLiteral("t")}.contains(t->value(i, ro).toString().toLower())
                                                     ? QStringLiteral("ro")
                                                     : QString());
        std::sort(out.begin(), out.end());
        return out.join(u' ');
    }
    TUMKEditForm *openKit(qint32 Id, QObject *Owner = nullptr, const QString &Param = QString())
    {
        m_kit.reset();
        m_kit = CreateEditForm(QStringLiteral("umk"), QStringLiteral("id"), Owner, Param, Id);
        auto *f = qobject_cast<TUMKEditForm *>(m_kit.get());
        EXPECT_TRUE(f);
        if (f) {
            EXPECT_TRUE(f->ShowIfUnlocked());
            QApplication::processEvents();
        }
        return f;
    }
    QStringList shown(const char *Operation) const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String(Operation))
                out << c.texts.value(0);
        return out;
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<TUMKLookForm> m_list;
    TxpEditFormRef m_kit;
    QStringList m_printed;
    QMap<QString, QString> m_params;
    qint32 m_mid = 0;
};

TEST_F(UMKKit, TheListShowsTheKitsByTheAdministratorLevelAndTheUsersTies)
{
    // Kuznetsov teaches general tactics and the tactics of signal units
    // (kits 1 and 3) and has a history lesson in this year's timetable
    // (kit 4); the internship (2) is none of his.
    const struct
    {
        const char *level;
        qint32 user;
        const char *rows;
    } cases[] = {
        {"Полный", 3, "1 2 3 4"},
        {"Чтение", 3, "1 2ro 3 4"},
        {"Нет", 3, "1 3 4"},
        {"Нет", 11, ""},
    };
    for (const auto &c : cases) {
        TUMKLookForm *f = openList(QString::fromUtf8(c.level), c.user);
        const QString level = QString::fromUtf8(c.level);
        EXPECT_EQ(f->AccessMode, level == QStringLiteral("Полный") ? 2 : level == QStringLiteral("Чтение") ? 1 : 0);
        EXPECT_EQ(keys(f), QString::fromUtf8(c.rows)) << c.level << ' ' << c.user;
        // The session table is there for every query of the list.
        EXPECT_EQ(umkText(QStringLiteral("SELECT count(*) FROM tmp_self_cids WHERE cid = 1 AND self_cid = 1")),
                  c.user == 3 ? QStringLiteral("1") : QStringLiteral("0"));
        if (c.user == 11) {
            // Without ties and level the filters hold only their item for all.
            EXPECT_EQ(f->cbPlan->count(), 1);
            EXPECT_EQ(f->cbDiscipline->count(), 1);
            EXPECT_EQ(f->cbPredmet->count(), 1);
        }
    }
    // A read-only row is grey and opens for viewing.
    TUMKLookForm *f = openList(QStringLiteral("Чтение"), 3);
    f->DataSource()->LocateID(2);
    f->RowChanged();
    EXPECT_EQ(f->EditButton->text(), QStringLiteral("Просмотр"));
    QColor grey;
    xp::MemTable *t = f->DataSource()->MemTable();
    for (int i = 0; i < t->recordCount(); ++i)
        if (t->value(i, t->indexOfField(u"id")).toInt() == 2)
            f->DataGridAdvDrawDataCell(i, grey);
    EXPECT_EQ(grey, QColor(128, 128, 128));
    // The table goes with the form.
    m_list.reset();
    EXPECT_EQ(umkText(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'tmp_self_cids' AND relpersistence = 't'")),
              QStringLiteral("0"));
}

TEST_F(UMKKit, GeneratingTheKitsOfACurriculumTwiceReportsNothingNewTheSecondTime)
{
    TUMKLookForm *f = openList(QStringLiteral("Полный"), 1);
    // The 56.05.01 curriculum: history has a kit, philosophy not yet.
    ASSERT_TRUE(SelectComboByKey(f->cbPlan, 2));
    QApplication::processEvents();
    EXPECT_TRUE(f->MakeButton->isVisible());
    f->MakeKits();
    f->MakeKits();
    EXPECT_EQ(shown("ShowInformation"),
              (QStringList{QStringLiteral("Элементы ЭУМК по учебному плану Учебный план 56.05.01 (набор 2024 г.) созданы. "),
                           QStringLiteral("Не удалось создать элементы ЭУМК по учебному плану. Возможно, все элементы уже созданы. ")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('/', cid, idcathedra, idcurriculums::text, meta_course), ' ' ORDER BY cid) "
                                    "FROM umk WHERE idcurriculum = 2")),
              QStringLiteral("4/2/{2}/2 5/2/{2}/4"));
    // The item for all hides the button.
    ASSERT_TRUE(SelectComboByKey(f->cbPlan, 0));
    QApplication::processEvents();
    EXPECT_FALSE(f->MakeButton->isVisible());
}

TEST_F(UMKKit, ANewKitTakesTheListsFiltersAndIsCheckedBeforeItIsStored)
{
    TUMKLookForm *list = openList(QStringLiteral("Полный"), 1);
    ASSERT_TRUE(SelectComboByKey(list->cbPlan, 1));
    QApplication::processEvents();
    ASSERT_TRUE(SelectComboByKey(list->cbPredmet, 1));
    TUMKEditForm *f = openKit(0, list);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->MainPage)));
    EXPECT_EQ(f->CurriculumId(), 1);
    EXPECT_EQ(f->CourseId(), 1);
    EXPECT_EQ(f->eCurriculum->text(), QStringLiteral("Учебный план 09.05.01 (набор 2024 г.)"));
    // The discipline's main cathedra is the default.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("idcathedra"))->AsInteger(), 1);
    EXPECT_FALSE(f->ValidateData());
    f->Table->FieldByName(QStringLiteral("cid"))->Clear();
    EXPECT_FALSE(f->ValidateData());
    f->Table->FieldByName(QStringLiteral("idcurriculum"))->Clear();
    EXPECT_FALSE(f->ValidateData());
    EXPECT_EQ(shown("ShowInformation"), QStringList{QStringLiteral("ЭУМК для выбранной дисциплины и учебного плана уже создан.")});
    EXPECT_EQ(shown("ShowWarning"), (QStringList{QStringLiteral("Задайте дисциплину"), QStringLiteral("Задайте учебный план")}));
    // Philosophy has no kit in this curriculum yet.
    f->Table->FieldByName(QStringLiteral("idcurriculum"))->SetAsInteger(1);
    f->Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(5);
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk WHERE idcurriculum = 1 AND cid = 5")), QStringLiteral("1"));
}

TEST_F(UMKKit, AnotherCurriculumChosenWithTheEllipsisClearsTheDiscipline)
{
    TUMKLookForm *list = openList(QStringLiteral("Полный"), 1);
    ASSERT_TRUE(SelectComboByKey(list->cbPlan, 1));
    QApplication::processEvents();
    ASSERT_TRUE(SelectComboByKey(list->cbPredmet, 1));
    TUMKEditForm *f = openKit(0, list);
    ASSERT_TRUE(f);
    QString table;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([&table](QWidget *W) {
            auto *picker = qobject_cast<TxpLookupForm *>(W);
            ASSERT_TRUE(picker);
            table = picker->TableName();
            picker->DataSource()->LocateID(2);
            picker->SelectButtonClick();
        });
        f->sbCurriculumClick();
        EXPECT_EQ(d.pending(), 0);
    }
    // The comma keeps record forms and table rules off the picker.
    EXPECT_EQ(table, QStringLiteral("curriculum,"));
    EXPECT_EQ(f->CurriculumId(), 2);
    EXPECT_EQ(f->CourseId(), 0);
    EXPECT_EQ(f->eCurriculum->text(), QStringLiteral("Учебный план 56.05.01 (набор 2024 г.)"));
}

TEST_F(UMKKit, AnExistingKitOpensOnItsMainPageAfterTheSharedResourcesAreBroughtIn)
{
    // The tactics of signal units shares the head discipline of general
    // tactics, whose regulations are a shared resource.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links WHERE umk = 3")), QStringLiteral("0"));
    TUMKEditForm *f = openKit(3);
    ASSERT_TRUE(f);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('/', umk_subtype, link_type, mcrlid, resid), ' ') FROM umk_links WHERE umk = 3")),
              QStringLiteral("1/1/-1/1"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->MainPage);
    EXPECT_TRUE(f->edtPredmet->ReadOnly());
    EXPECT_FALSE(f->sbCurriculum->isVisible());
    EXPECT_EQ(f->lCourse->ValueText(), QStringLiteral("Тактика подразделений связи"));
    EXPECT_EQ(f->lStudyyears->Caption(), QStringLiteral("Утвержден и реализуется для годов набора:"));
    EXPECT_FALSE(f->lStudyyears->ValueText().isEmpty());
    EXPECT_EQ(f->lFaculty->text(), QStringLiteral("Факультет управления"));
    EXPECT_EQ(f->PlanIds, QStringLiteral("1"));
    // Both pages fit a workstation's screen with every caption whole.
    EXPECT_LE(f->frameGeometry().height(), 768);
    EXPECT_EQ(xp::testing::layoutOffences(f), QStringList());
    // Saving the kit unchanged passes its own check.
    EXPECT_TRUE(f->ValidateData());
    // No longer shared: its copies go at the next open of any kit of the head discipline.
    m_kit.reset();
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE meta_course_resources SET shared = 0 WHERE mcrid = 1")), QString());
    ASSERT_TRUE(openKit(4));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links WHERE mcrlid = -1")), QStringLiteral("2"));
    ASSERT_TRUE(openKit(1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links WHERE mcrlid = -1")), QStringLiteral("0"));
    // The internship has no head discipline: nothing changes.
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM umk_links"));
    ASSERT_TRUE(openKit(2));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM umk_links")), before);
}

// The qualification card is opened read-only for its own data and has no
// save: its description is kept when the card reports a change, also after
// "Отмена"; the cards the user saves are tested below with their real forms.
TEST_F(UMKKit, ACardSavesItsDescriptionOnlyForAKitTheUserMayChange)
{
    m_registry.RegisterRecordForm<TUmkFakeCardForm>(QStringLiteral("qualif_demands"));
    const struct
    {
        const char *param;
        bool modified;
        const char *log;
    } cases[] = {
        {"", true, "kit 1|load|readonly 0|save"},
        {"", false, "kit 1|load|readonly 0"},
        {"readonly", true, "kit 1|load|readonly 1"},
    };
    for (const auto &c : cases) {
        TUmkFakeCardForm::Log.clear();
        TUmkFakeCardForm::ReportModified = c.modified;
        TUMKEditForm *f = openKit(1, nullptr, QString::fromUtf8(c.param));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ReadOnly, *c.param != 0);
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *W) {
            if (auto *card = qobject_cast<TxpForm *>(W))
                card->SetModalResult(mrCancel);
        });
        f->CardQualifClick();
        EXPECT_EQ(d.pending(), 0);
        EXPECT_EQ(TUmkFakeCardForm::Log.join(u'|'), QString::fromUtf8(c.log)) << c.param << c.modified;
        m_kit.reset();
    }
}

// The real cards of the thematic plan and of the practice programme, opened
// from the kit: the description goes with the card's saves and only with
// them — kept on cancel, stored with "Сохранить" and with "Сохранить и
// продолжить" (a later "Отмена" keeps it), left as it was when the card's
// save was refused and the card closed by its close box. The harness puts
// the rows back after the case.
TEST_F(UMKKit, TheThematicPlanAndPracticeCardsStoreTheirDescriptionWithTheirSavesOnly)
{
    registerThematicPlanningModule(m_registry);
    registerWorkProgrammesModule(m_registry);
    // One plan of the kit's discipline is offered, so no picker comes first.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE course_tema_plan SET status = 1 WHERE id_curriculum_course = 1 AND id <> 3; "
                                          "UPDATE umk SET desc_tema = 'Описание ТП' WHERE id = 1; "
                                          "UPDATE umk SET desc_program = 'Описание программы' WHERE cid = 9")),
              QString());
    enum TEnd { Cancel, Save, SaveAndContinueThenCancel, RefusedThenCloseBox };
    const struct
    {
        const char *name;
        const char *kit;
        const char *column;
        TEnd end;
        // The answers to the windows that follow, in order: the plan marks
        // the memo's change as unsaved data and asks about its missing
        // control lessons when saved; the practice form asks nothing.
        std::vector<const char *> answers;
        const char *stored;
    } cases[] = {
        {"plan, cancelled", "id = 1", "desc_tema", Cancel, {"Нет"}, "Описание ТП"},
        {"practice, cancelled", "cid = 9", "desc_program", Cancel, {}, "Описание программы"},
        {"plan, saved", "id = 1", "desc_tema", Save, {"Да"}, "Новое описание"},
        {"plan, saved and continued, then cancelled", "id = 1", "desc_tema", SaveAndContinueThenCancel, {"Да"},
         "Новое описание"},
        {"plan, save refused, closed by its close box", "id = 1", "desc_tema", RefusedThenCloseBox, {"Да"},
         "Описание ТП"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 kit = umkText(QStringLiteral("SELECT id FROM umk WHERE %1").arg(QString::fromLatin1(c.kit))).toInt();
        TUMKEditForm *f = openKit(kit);
        ASSERT_TRUE(f);
        std::optional<xp::testing::RefusingTrigger> refuse;
        if (c.end == RefusedThenCloseBox)
            refuse.emplace(db(), QStringLiteral("course_tema_plan"), QStringLiteral("UPDATE"), QStringLiteral("план закрыт"));
        QString memoBefore;
        QPointer<TxpEditForm> cardForm;
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *W) {
            auto *card = qobject_cast<TxpEditForm *>(W);
            ASSERT_TRUE(card);
            cardForm = card;
            auto *memo = card->findChild<QPlainTextEdit *>(QStringLiteral("edtUMK"));
            ASSERT_TRUE(memo);
            memoBefore = memo->toPlainText();
            memo->selectAll();
            // Typed key by key (QTest's own typing knows Latin letters only).
            for (const QChar ch : QStringLiteral("Новое описание")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(memo, &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(memo, &release);
            }
            ASSERT_EQ(memo->toPlainText(), QStringLiteral("Новое описание"));
            if (c.end == RefusedThenCloseBox) {
                // The plan's own name changed too, so that its save writes the plan.
                auto *name = card->findChild<QLineEdit *>(QStringLiteral("edtPlanName"));
                ASSERT_TRUE(name);
                name->setFocus();
                QTest::keyClick(name, Qt::Key_End);
                xp::testing::typeText(name, QStringLiteral(" (ред.)"));
            }
            QAbstractButton *button = c.end == Cancel ? static_cast<QAbstractButton *>(card->CancelButton)
                                      : c.end == SaveAndContinueThenCancel
                                          ? card->findChild<QAbstractButton *>(QStringLiteral("SaveAndWorkButton"))
                                          : static_cast<QAbstractButton *>(card->SaveButton);
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        for (const char *answer : c.answers)
            d.press(QString::fromUtf8(answer));
        if (c.end == SaveAndContinueThenCancel) {
            // The card stays open after the save; nothing is left unsaved.
            d.then([&](QWidget *W) {
                ASSERT_EQ(W, cardForm.data());
                QTest::mouseClick(cardForm->CancelButton, Qt::LeftButton);
            });
        } else if (c.end == RefusedThenCloseBox) {
            // The card keeps the input after the refusal; the close box asks
            // about it and "Нет" throws it away.
            d.then([&](QWidget *W) {
                ASSERT_EQ(W, cardForm.data());
                EXPECT_EQ(W->findChild<QPlainTextEdit *>(QStringLiteral("edtUMK"))->toPlainText(), QStringLiteral("Новое описание"));
                W->close();
            });
            d.press(QStringLiteral("Нет"));
        }
        if (c.column == std::string("desc_tema"))
            QTest::mouseClick(f->CardTema, Qt::LeftButton);
        else
            QTest::mouseClick(f->pProgram, Qt::LeftButton);
        QStringList windows;
        for (const xp::testing::ModalSeen &seen : d.seen())
            windows << seen.title + QStringLiteral(": ") + seen.text;
        EXPECT_EQ(d.pending(), 0) << qPrintable(windows.join(u'|'));
        EXPECT_EQ(memoBefore.isEmpty(), false) << "the stored description is shown";
        if (c.end == RefusedThenCloseBox)
            EXPECT_EQ(shown("ShowErrorReport").size(), 1);
        refuse.reset();
        EXPECT_EQ(umkText(QStringLiteral("SELECT %1 FROM umk WHERE id = %2").arg(QString::fromLatin1(c.column)).arg(kit)),
                  QString::fromUtf8(c.stored));
        m_kit.reset();
        ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE umk SET desc_tema = 'Описание ТП' WHERE id = 1")), QString());
    }
}

TEST_F(UMKKit, TheCurriculumCardStoresThePlanTextOnlyForAWritableKit)
{
    const struct
    {
        const char *param;
        bool readOnlyMemo;
        const char *stored;
    } cases[] = {
        {"", false, "Изучается во 2 семестре; экзамен"},
        {"readonly", true, "Дисциплина изучается во 2 семестре и завершается экзаменом."},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE umk SET desc_plan = 'Дисциплина изучается во 2 семестре и завершается экзаменом.' "
                                              "WHERE id = 1")),
                  QString());
        TUMKEditForm *f = openKit(1, nullptr, QString::fromUtf8(c.param));
        ASSERT_TRUE(f);
        bool readOnlyMemo = false;
        QString title;
        {
            xp::testing::ModalDriver d;
            d.passBusyWindows();
            d.then([&](QWidget *W) {
                title = W->windowTitle();
                auto *memo = W->findChild<QPlainTextEdit *>(QStringLiteral("edtUMK"));
                if (memo) {
                    readOnlyMemo = memo->isReadOnly();
                    if (!readOnlyMemo)
                        memo->setPlainText(QStringLiteral("Изучается во 2 семестре; экзамен"));
                }
                if (auto *form = qobject_cast<TxpForm *>(W))
                    form->SetModalResult(mrCancel);
                else
                    W->close();
            });
            f->CardPlanClick();
            EXPECT_EQ(d.pending(), 0);
        }
        EXPECT_TRUE(title.contains(QStringLiteral("(ФГОС: "))) << qPrintable(title);
        EXPECT_TRUE(title.contains(QStringLiteral(" КТ: "))) << qPrintable(title);
        EXPECT_EQ(readOnlyMemo, c.readOnlyMemo) << c.param;
        EXPECT_EQ(scalar(QStringLiteral("SELECT desc_plan FROM umk WHERE id = 1")), QString::fromUtf8(c.stored)) << c.param;
        m_kit.reset();
    }
}

TEST_F(UMKKit, ACardWithoutItsRecordOrItsFormSaysSo)
{
    TUMKEditForm *f = openKit(2);
    ASSERT_TRUE(f);
    // The internship has no thematic plan; its one approved programme is a
    // practice programme, opened without a picker; neither its form nor the
    // standard's is in this build.
    f->CardTemaClick();
    f->pProgramClick();
    f->CardFGOSClick();
    EXPECT_EQ(shown("ShowWarning"),
              (QStringList{QStringLiteral("Тематический план не задан."), xp::moduleNotAvailableText(QStringLiteral("TxpCurriculumPracticeEditForm")),
                           xp::moduleNotAvailableText(QStringLiteral("TxpFGOS_WPOEditForm"))}));
}

TEST_F(UMKKit, AWorkProgrammeAndAPracticeProgrammeAreOfferedInOnePicker)
{
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO curriculum_course (title, id_curr_detail, status) "
                                          "SELECT 'Программа войсковой стажировки (рабочая)', id_curr_detail, 2 "
                                          "FROM curriculum_detail WHERE idcurriculum = 1 AND cid = 9")),
              QString());
    TUMKEditForm *f = openKit(2);
    ASSERT_TRUE(f);
    QString offered;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([&offered](QWidget *W) {
            auto *picker = qobject_cast<TxpLookupForm *>(W);
            ASSERT_TRUE(picker);
            offered = picker->SQL();
            picker->SetModalResult(mrCancel);
        });
        f->pProgramClick();
        EXPECT_EQ(d.pending(), 0);
    }
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(umkText(QStringLiteral("SELECT string_agg(\"Тип\", ',' ORDER BY \"Тип\") FROM (") + offered + QStringLiteral(") q")),
              QStringLiteral("Практика,Рабочая программа"));
    // Cancelling the picker opens nothing and says nothing.
    EXPECT_TRUE(shown("ShowWarning").isEmpty());
}

TEST_F(UMKKit, TheTitlePrintNamesTheDisciplineSpecialtyAndFaculty)
{
    TUMKEditForm *f = openKit(1);
    ASSERT_TRUE(f);
    f->PrintButtonClick();
    EXPECT_EQ(m_printed, QStringList{QStringLiteral("УМК")});
    EXPECT_EQ(m_params.value(QStringLiteral("Predmet")), QStringLiteral("Тактика"));
    EXPECT_EQ(m_params.value(QStringLiteral("Faculty")), QStringLiteral("Факультет управления"));
    EXPECT_EQ(m_params.value(QStringLiteral("MilProf")), f->lMilProf->text());
    EXPECT_FALSE(m_params.value(QStringLiteral("MilProf")).isEmpty());
    EXPECT_EQ(m_params.value(QStringLiteral("Specialization")), f->lSpecialization->text());
    EXPECT_EQ(m_params.value(QStringLiteral("GOU_NAME")), xpApp().GOUName);
    EXPECT_TRUE(m_params.contains(QStringLiteral("UserName")));
}

TEST(UMKValueLabel, ALongValueEndsInAnEllipsisWithTheWholeTextAsHint)
{
    TUMKValueLabel label(QStringLiteral("Группы:"));
    label.resize(220, label.fontMetrics().height() * 2 + 2);
    const QString longText = QStringLiteral("ВИ-101, ВИ-102, ВИ-103, ВИ-104, ВИ-105, ВИ-106, ВИ-107, ВИ-108, ВИ-109, ВИ-110, ВИ-111");
    const struct
    {
        QString value;
        bool cut;
    } cases[] = {{QStringLiteral("ВИ-101"), false}, {longText, true}, {QString(), false}};
    for (const auto &c : cases) {
        label.SetValueText(c.value);
        bool cut = false;
        const QString text = label.FittedText(label.contentsRect().size(), cut);
        EXPECT_EQ(cut, c.cut) << qPrintable(c.value);
        (void)label.grab();
        if (c.cut) {
            EXPECT_TRUE(text.endsWith(QStringLiteral("..."))) << qPrintable(text);
            EXPECT_TRUE(longText.startsWith(text.trimmed().chopped(3))) << qPrintable(text);
            EXPECT_EQ(label.toolTip(), longText);
        } else {
            // The value follows blanks that leave room for the bold caption.
            EXPECT_EQ(text.trimmed(), c.value);
            EXPECT_TRUE(c.value.isEmpty() || text.startsWith(u' '));
            EXPECT_TRUE(label.toolTip().isEmpty());
        }
    }
}

} // namespace

#include "UMKKitTest.moc"
