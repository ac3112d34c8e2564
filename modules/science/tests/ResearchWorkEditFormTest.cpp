// The research-work record against the real data service and PostgreSQL:
// its registration and fixed layout, the validation order, what a save
// writes, the participants' pickers, clearing and link lists, the rights
// and the older files.
#include "ScienceFormFixture.h"

#include "Clock.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpOrderEditFormUnit.h"
#include "xpResearchWorkEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTest>


namespace {

// Every test starts from these rows.
const char *const kWorksSql = R"SQL(
DELETE FROM order_types WHERE order_type_id BETWEEN 23401 AND 23499;
DELETE FROM order_sub_type WHERE order_sub_type BETWEEN 23401 AND 23499;
DELETE FROM people WHERE mid BETWEEN 23401 AND 23499;
DELETE FROM military_rank WHERE id_mil_rank BETWEEN 23401 AND 23499;
DELETE FROM AcademicDegree WHERE agid BETWEEN 23401 AND 23499;
DELETE FROM AcademicTitle WHERE atid BETWEEN 23401 AND 23499;
DELETE FROM xp_personal_file WHERE mid BETWEEN 23401 AND 23499;
DELETE FROM teachers WHERE mid BETWEEN 23401 AND 23499;
DELETE FROM students WHERE mid BETWEEN 23401 AND 23499;
DELETE FROM school_year WHERE xp_key BETWEEN 23401 AND 23499;
DELETE FROM groupname WHERE gid BETWEEN 23401 AND 23499;
DELETE FROM group_history WHERE gid BETWEEN 23401 AND 23499;
DELETE FROM groupuser WHERE mid BETWEEN 23401 AND 23499;
DELETE FROM groupuser_transfer WHERE mid BETWEEN 23401 AND 23499;
DELETE FROM cathedras WHERE idcathedra BETWEEN 23401 AND 23499;
DELETE FROM xp_clients WHERE idclient BETWEEN 23401 AND 23499;
DELETE FROM xp_workfields WHERE idfield BETWEEN 23401 AND 23499;
DELETE FROM orders WHERE idorder >= 23400;
DELETE FROM order_people WHERE idorder >= 23400;
DELETE FROM l_order_division WHERE f_order >= 23400;
DELETE FROM l_order_kafedra_coexecutors WHERE idorder >= 23400;
DELETE FROM l_order_org_coexecutors WHERE idorder >= 23400;
DELETE FROM order_spec WHERE idorder >= 23400;
DELETE FROM order_file WHERE idorder >= 23400;
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES
  (23401, 'S', 'НИР кафедры'), (23402, 'S', 'Приказы по обучающимся'), (23403, 'S', 'ОКР по заказу');
INSERT INTO order_sub_type (order_sub_type, order_type_id, name) VALUES (23401, 23403, 'составная часть');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (23401, 'Громов', 'Пётр', 'Ильич'), (23402, 'Белова', 'Анна', 'Олеговна'), (23403, 'Курсантов', 'Игорь', 'Павлович'),
  (23404, 'Отчисленный', 'Олег', 'Романович');
INSERT INTO military_rank (id_mil_rank, name, shortname, short_title, title) VALUES
  (23401, 'полковник', 'п-к', 'п-к', 'полковник'), (23402, 'рядовой', 'ряд.', 'ряд.', 'рядовой');
INSERT INTO AcademicDegree (agid, name, shortname) VALUES (23401, 'кандидат технических наук', 'к.т.н.');
INSERT INTO AcademicTitle (atid, name, shortname) VALUES (23401, 'доцент', 'доц.');
INSERT INTO xp_personal_file (mid, workstatus, "MilitaryRank", "AcademicDegree", "AcademicTitle") VALUES
  (23401, 'Работает', 23401, 23401, 23401), (23402, 'Работает', NULL, NULL, NULL), (23403, NULL, 23402, NULL, NULL),
  (23404, NULL, NULL, NULL, NULL);
INSERT INTO teachers (mid) VALUES (23401), (23402);
INSERT INTO students (mid) VALUES (23403), (23404);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (23401, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO groupname (gid, cid, name, owner_gid) VALUES (23401, -1, 'С-21', 0);
INSERT INTO group_history (gid, school_year, name) VALUES (23401, 23401, 'С-21');
INSERT INTO groupuser_transfer (mid, xp_status, xp_date, group_to) VALUES (23403, 3, '2026-09-01', 23401),
  (23404, 3, '2026-09-01', 23401), (23404, 5, '2026-10-01', 23401);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (23401, 'Кафедра связи', 'КС'), (23402, 'Кафедра тактики', 'КТ');
INSERT INTO xp_clients (idclient, okpo, shortname, name, is_commisariat) VALUES
  (23401, '1', 'НИИ-1', 'НИИ связи', false), (23402, '2', 'ВК', 'Военный комиссариат', true), (23403, '3', 'Завод', 'Завод приборов', false);
INSERT INTO xp_workfields (idfield, name) VALUES (23401, 'Связь'), (23402, 'Тактика');
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, order_type_id, nir_name, deadline_year, ord_init_mid,
                    nir_instructor, nir_instructor_id, nir_main_executor, client, field, nir_section, category, order_state)
VALUES (23410, 'S', 'НИР-1', '2026-02-01', 23401, 'Работа один', '2005', 23401, 'Громов П. И.', 23401, 23402, 23401, 23401, 2,
        2, true),
       (23411, 'S', 'НИР-2', '2026-02-02', 23402, 'Работа два', '2030', NULL, 'Свободный текст', NULL, NULL, NULL, NULL, 1, 1,
        false),
       (23412, 'S', 'НИР-3', '2026-02-03', 23401, 'Работа три', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 0, true);
INSERT INTO order_people (order_people, idorder, mid) VALUES (23401, 23412, 23401), (23402, 23412, 23402);
INSERT INTO l_order_division (f_order, f_sdid) VALUES (23410, 23401 | 536870912), (23411, 0), (23412, 0);
INSERT INTO l_order_kafedra_coexecutors (idorder, idsd) VALUES (23410, 23402 | 536870912);
INSERT INTO l_order_org_coexecutors (idorder, idclient) VALUES (23410, 23403);
INSERT INTO order_spec (idorderspec, idorder, idorderspectype, name) VALUES (23401, 23410, 1, 'Строка'), (23402, 23411, 1, 'Зачислить');
INSERT INTO order_file (idorder, filename) VALUES (23411, 'Отчёт.txt');
SELECT setval('orders_idorder_seq', 23500);
)SQL";

// SetInstitutionNameGetter receives this as a plain function pointer. The text is what the form
// shows in edtDivision for the division key 0, so the expectations of "Военный институт" further
// down depend on its exact wording.
QString institutionName()
{
    return QStringLiteral("Военный институт");
}

} // namespace

// Each test starts from the rows of kWorksSql and may use three stored works: 23410 with every
// kind of link filled, 23411 closed with free text for its leader, and 23412 with two performers
// and little else. Tests write to the database through the form and read the result back with
// plain SQL, so a wrong display and a wrong store are told apart.
class ResearchWorkEditForm : public ScienceFormTest
{
protected:
    void SetUp() override
    {
        SetUpRows(kWorksSql);
        // The getter is set through a free function, not on this object, so it outlives the
        // fixture and TearDown has to take it back.
        SetInstitutionNameGetter(&institutionName);
    }
    void TearDown() override
    {
        // Without this the getter would stay set for whichever test runs next in the same process.
        SetInstitutionNameGetter(nullptr);
        ScienceFormTest::TearDown();
    }
    // An Id of 0 opens a new record. Owner matters only for such a record: the form reads its
    // presets, OrderDivisionFilter and OrderKindFilter, from the owner's dynamic properties.
    TxpResearchWorkEditForm *open(qint32 Id, QObject *Owner = nullptr)
    {
        return openForm<TxpResearchWorkEditForm>("orders", "idorder", QStringLiteral("S"), Id, Owner);
    }
    static void set(TxpResearchWorkEditForm *f, const char *Name, const QVariant &Value)
    {
        setField(f, Name, Value);
        // The kind's change handler is run by hand after the field is written, so the parts that
        // depend on the kind, such as edtOrderSubType, follow the new value before the next check.
        if (QLatin1String(Name) == QLatin1String("order_type_id"))
            f->cxDBLookupCBxDocTypePropertiesChange();
    }
    // Makes the row of the key current and confirms.
    static void choose(TxpLookupForm *Picker, int Key)
    {
        // The position of the key in this list is used as the grid's record number, so keysOf has
        // to list the rows in the grid's own order.
        const QStringList keys = keysOf(Picker);
        const int row = int(keys.indexOf(QString::number(Key)));
        // A failed ASSERT returns from this helper only: the picker is then left unconfirmed and
        // the calling step goes on.
        ASSERT_GE(row, 0) << Key;
        Picker->DataGrid->setCurrentRecord(row);
        Picker->ConfirmSelection();
    }
    // The picker that Box's button opens, the rows of Keys marked alone and
    // "Выбрать" pressed.
    static void pickMarked(TqdmButtonEdit *Box, const QStringList &Keys)
    {
        // The steps are queued before the button is clicked, because the click comes back only
        // once the picker has been closed again. Queued after it, they would never get the chance
        // to act.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([Keys](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            const QStringList keys = keysOf(picker);
            // The keys are checked one by one first, so a row the picker does not offer is
            // reported by its key and not just as a wrong mark later.
            for (const QString &key : Keys)
                EXPECT_TRUE(keys.contains(key)) << key.toStdString();
            markByClicks(picker, Keys);
            QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
        });
        QTest::mouseClick(Box->Button(), Qt::LeftButton);
        // A step still pending means that no picker opened. Without this check the expectations
        // inside the step would simply not run and the test would pass.
        EXPECT_EQ(d.pending(), 0);
    }
    // Reads one order as a single string with "|" between the columns. concat_ws leaves out NULLs
    // together with their separator, so a column that may be NULL needs coalesce(..., '~') or the
    // later values shift one place to the left. An empty string does keep its place, which is how
    // '' and NULL are told apart. Booleans come out as t and f.
    QString work(qint32 Id, const char *Columns)
    {
        // Columns is pasted in as SQL, and Id goes in with a second arg() pass, so the column text
        // must hold no "%" followed by a digit of its own.
        return scalar(QStringLiteral("select concat_ws('|', %1) from orders where idorder = %2").arg(QString::fromUtf8(Columns)).arg(Id));
    }
};

TEST_F(ResearchWorkEditForm, TheScienceKindOpensTheFixedResearchWorkLayout)
{
    // The same table and key field are asked for as in open(), with the kind "O" in place of "S":
    // the kind alone decides which form is created.
    TxpEditFormRef order = CreateEditForm(QStringLiteral("orders"), QStringLiteral("idorder"), nullptr, QStringLiteral("O"), 0);
    EXPECT_TRUE(qobject_cast<TOrderEditForm *>(order.get()));
    order.reset();
    // Only the path that ends in a backslash right after the key gives the key. Without it, or
    // under another folder, the answer is 0, which means no match.
    const std::pair<const char *, int> paths[] = {{"orders\\23410\\", 23410}, {"orders\\23410", 0}, {"nir_okrphases\\5\\", 0}};
    for (const auto &[path, id] : paths)
        EXPECT_EQ(TxpResearchWorkEditForm::MatchRecordPath(QString::fromLatin1(path)), id) << path;

    TxpResearchWorkEditForm *f = open(23410);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    // Hidden pages stay in the tab widget and indexOf still finds them, so isTabVisible has to be
    // asked.
    const std::pair<QWidget *, bool> tabs[] = {{f->tsMain, true}, {f->tsOrder, false}, {f->tsPhases, true}, {f->tsSign, false}};
    for (const auto &[page, shown] : tabs)
        EXPECT_EQ(f->PageControl->isTabVisible(f->PageControl->indexOf(page)), shown) << page->objectName().toStdString();
    EXPECT_EQ(f->PageControl->tabText(f->PageControl->indexOf(f->tsPhases)), QStringLiteral("Этапы"));
    // isHidden reads the widget's own state and not whether it can be seen right now, so a control
    // is not reported as hidden merely because its parent is not on screen.
    for (QWidget *w : {f->PnlScience1, f->pnlNirSpec, f->NIRPanel, f->pnlOkrSpec, static_cast<QWidget *>(f->edtDivision),
                       static_cast<QWidget *>(f->cxCbxStatus), static_cast<QWidget *>(f->deCloseDate)})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    for (QWidget *w : {f->pnlSpec, f->pnlComment, static_cast<QWidget *>(f->deActualDate), static_cast<QWidget *>(f->edtOrderSubType)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    QStringList captions;
    for (QLabel *l : f->findChildren<QLabel *>())
        captions << l->text();
    // Check boxes, radio buttons and push buttons carry their captions as their own text and not
    // in a label, so they are added to the same list. Titles of group boxes are not collected.
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>())
        captions << b->text();
    // The comparison is exact: a caption with an added colon or space, or with a Latin letter in
    // place of the Cyrillic one that looks the same, does not match.
    for (const char *c : {"Вид деятельности", "Номер", "Дата утвержд.", "Дата закрытия", "Название", "Содержание",
                          "Наличие рабочей программы", "Категория", "Гриф НИР", "Шифр работы", "Индекс работы", "Срок выполнения",
                          "Наличие ТЗ", "Наличие плана ЗГТ", "Дополнительное ТЗ", "Дополнение к плану", "Акт приемки",
                          "Акт реализации", "Номер дела", "Раздел", "Дата утв. ТЗ", "Документы отправлены", "Cрок до", "Гриф TЗ",
                          "Структурное подразделение (головной исполнитель)", "Исполнители (авторский коллектив)",
                          "Научный руководитель", "Заместитель научного руководителя", "Ответственный исполнитель",
                          "Заказчики (Организация)", "Проблематика (направление)", "Организации", "Сохранить и продолжить"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
    // Years 2010 up to twenty years on; a stored 2005 selects none.
    EXPECT_EQ(f->edDeadlinesYear->itemText(0), QStringLiteral("2010"));
    EXPECT_EQ(f->edDeadlinesYear->itemText(f->edDeadlinesYear->count() - 1), QString::number(xp::today().year() + 20));
    // Both ends of the range count, hence the one added: with 2026 as the current year the list
    // runs from 2010 to 2046 and holds 37 entries. The year comes from xp::today(), not from the
    // system clock directly, so that form and test agree on it.
    EXPECT_EQ(f->edDeadlinesYear->count(), xp::today().year() + 20 - 2010 + 1);
    EXPECT_EQ(f->edDeadlinesYear->currentIndex(), -1);
    // The row stores category 2 and section 2. The stored numbers are one higher than the index in
    // the box, as the save test shows: index 2 is written as 3.
    EXPECT_EQ(f->cbCategory->currentText(), QStringLiteral("вторая"));
    EXPECT_EQ(GetSelectedKey(f->cxSection, 0), 2);
    QStringList roles;
    for (int i = 0; i < f->edtOkrRole->count(); ++i)
        roles << f->edtOkrRole->itemText(i);
    // The list is compared as a whole, so a role that is added, dropped, reworded or moved fails
    // here.
    EXPECT_EQ(roles, (QStringList{QStringLiteral("Государственный заказчик"), QStringLiteral("Заказчик ОКР (заказчик)"),
                                  QStringLiteral("Представительство заказчика"),
                                  QStringLiteral("Научно-исследовательская организация заказчика"),
                                  QStringLiteral("Головной исполнитель ОКР"), QStringLiteral("Исполнитель СЧ ОКР"),
                                  QStringLiteral("Изготовитель опытного образца изделия ВТ"),
                                  QStringLiteral("Изготовитель серийных изделий ВТ"),
                                  QStringLiteral("Головной научно-исследовательский институт по виду техники (деятельности)"),
                                  QStringLiteral("Головной исполнитель НИР"), QStringLiteral("Исполнитель составной части НИР")}));
    // The case number only for the two secret stamps.
    const std::pair<int, bool> stamps[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto &[index, enabled] : stamps) {
        // Setting the index a combo box already has emits no change signal. The round for that
        // index therefore checks the state the form came up with, and the others check the
        // reaction to a change.
        f->edtGrif->setCurrentIndex(index);
        EXPECT_EQ(f->edtOkrCaseNumber->isEnabled(), enabled) << f->edtGrif->currentText().toStdString();
    }
    EXPECT_EQ(f->edtGrif->itemText(1), QStringLiteral("для служебного пользования (ДСП)"));
    // The two stamp lists word the same level differently: only the stamp of the work itself has
    // the abbreviation in brackets. They cannot be filled from one shared list.
    EXPECT_EQ(f->edtGrifTZ->itemText(1), QStringLiteral("для служебного пользования"));
    // The second true proves that the panel comes back after it was disabled; a check of true and
    // false alone would miss a switch that works one way.
    for (bool has : {true, false, true}) {
        f->cbHasTZ->setChecked(has);
        EXPECT_EQ(f->pnltz->isEnabled(), has);
        EXPECT_EQ(f->edtGrifTZ->isEnabled(), has);
    }
    // The closing date only while closed; back to active empties it.
    f->cxCbxStatus->setCurrentText(QStringLiteral("Закрыт"));
    EXPECT_TRUE(f->deCloseDate->isEnabled());
    set(f, "ord_close_date", QDate(2026, 5, 1));
    // The date was entered while the status was closed, so the change back has something to clear.
    f->cxCbxStatus->setCurrentText(QStringLiteral("Действующий"));
    EXPECT_FALSE(f->deCloseDate->isEnabled());
    // The field itself is checked and not the date box, because the field is what a save writes.
    EXPECT_TRUE(f->Table->FieldByName(QStringLiteral("ord_close_date"))->IsNull());
    // Sub-kinds only for a kind that has them.
    set(f, "order_type_id", 23403);
    // Kind 23403 is the one seeded kind with a row in order_sub_type. The box appears for it and
    // goes away again for 23401, so the handler has to work in both directions.
    EXPECT_FALSE(f->edtOrderSubType->isHidden());
    set(f, "order_type_id", 23401);
    EXPECT_TRUE(f->edtOrderSubType->isHidden());
    // The form's own division list: the institution's row first.
    ASSERT_TRUE(f->DivisionsQuery()->Active());
    // The query is read without being moved, so this is its first row. The name belongs to the
    // list only: in edtDivision the key 0 is shown with the institution's own name.
    EXPECT_EQ(f->DivisionsQuery()->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Общеакадемический"));
}

// The form starts with nothing valid, and one field is filled in after each refused save. Each
// save must show exactly one message, which proves both the order of the checks and that they stop
// at the first one that fails.
TEST_F(ResearchWorkEditForm, ValidationRunsInItsOrder)
{
    TxpResearchWorkEditForm *f = open(0);
    ASSERT_TRUE(f);
    // The defaults of a new record are checked before the date is emptied, since otherwise the
    // first message could not be provoked.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("orderdate"))->AsDateTime().date(), xp::today());
    EXPECT_EQ(f->cxCbxStatus->currentText(), QStringLiteral("Действующий"));
    set(f, "orderdate", QVariant());
    set(f, "order_type_id", QVariant());
    // Closes the message that a refused save shows. save() hands back the texts of the messages it
    // met, so an empty list means that the save asked and complained about nothing.
    auto ok = [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); };
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите дату.")});
    set(f, "orderdate", QDate(2026, 10, 1));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите вид документа.")});
    set(f, "order_type_id", 23403);
    // This message is due only because the chosen kind has sub-kinds. With 23401 the save would go
    // straight on to the number, as the second half of the test shows.
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите подвид документа.")});
    set(f, "order_sub_type", 23401);
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите номер приказа.")});
    // The number is put into the box's editor and into the field, so the two agree whichever of
    // them the save reads.
    f->cbxOrderNum->setEditText(QStringLiteral("НИР-50"));
    set(f, "ordernum", QStringLiteral("НИР-50"));
    // The texts are compared exactly, and this one has no full stop, unlike the four before it.
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Укажите подразделение")});
    // All values but the division were valid by now, so this shows that a refused save leaves no
    // row behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from orders where ordernum = 'НИР-50'")), QStringLiteral("0"));
    closeAll();

    // A division preset by the list passes without any text in the box.
    TxpLookForm list;
    // The division travels as text and the kind as a number. A chair's division key is its
    // idcathedra with bit 29 set: 23401 | 536870912 is 536894313.
    list.setProperty("OrderDivisionFilter", QString::number(23401 | 536870912));
    list.setProperty("OrderKindFilter", 23401);
    TxpResearchWorkEditForm *g = open(0, &list);
    ASSERT_TRUE(g);
    // The box is still empty here, so the save below can only pass if the check looks at the
    // division keys and not at the text.
    EXPECT_TRUE(g->edtDivision->Text().isEmpty());
    EXPECT_EQ(g->Table->FieldByName(QStringLiteral("order_type_id"))->AsInteger(), 23401);
    g->cbxOrderNum->setEditText(QStringLiteral("НИР-51"));
    set(g, "ordernum", QStringLiteral("НИР-51"));
    EXPECT_EQ(save(g), QStringList());
    // The new row's key is not known to the test, so the division is found through the order
    // number. string_agg would also show a second, unwanted row as "a,b".
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(d.f_sdid::text, ',') from l_order_division d join orders o on "
                                    "o.idorder = d.f_order where o.ordernum = 'НИР-51'")),
              QString::number(23401 | 536870912));
}

TEST_F(ResearchWorkEditForm, ASaveWritesTheWorkAndItsLists)
{
    TxpLookForm list;
    // The key 0 stands for the institution as a whole.
    list.setProperty("OrderDivisionFilter", QStringLiteral("0"));
    list.setProperty("OrderKindFilter", 23401);
    TxpResearchWorkEditForm *f = open(0, &list);
    ASSERT_TRUE(f);
    f->cbxOrderNum->setEditText(QStringLiteral("НИР-60"));
    set(f, "ordernum", QStringLiteral("НИР-60"));
    set(f, "nir_name", QStringLiteral("Новая работа"));
    set(f, "nir_content", QStringLiteral("Цели работы"));
    // A closing date typed while closed, then active again.
    f->cxCbxStatus->setCurrentText(QStringLiteral("Закрыт"));
    set(f, "ord_close_date", QDate(2026, 5, 1));
    // This change has to take the date back out; the "~" in place of ord_close_date in the
    // expected row below proves that it did.
    f->cxCbxStatus->setCurrentText(QStringLiteral("Действующий"));
    f->cxSection->setCurrentIndex(2);
    // The text must be one of the listed years, as a year outside the list selects nothing. The
    // column then gets the year's text and not its index.
    f->edDeadlinesYear->setCurrentText(QStringLiteral("2027"));
    f->cbCategory->setCurrentIndex(2);
    // The leader chosen, then typed over; the deputy typed.
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            choose(picker, 23401);
        });
        // The handler returns only when the picker is closed, so text and key can be checked on
        // the next lines.
        f->qdmBtEdtInstructorButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    // The leader is shown with the short form of the rank and the full name. The performers' box
    // uses surname and initials without a rank.
    EXPECT_EQ(f->qdmBtEdtInstructor->Text(), QStringLiteral("п-к Громов Пётр Ильич"));
    EXPECT_EQ(f->qdmBtEdtInstructor->KeyValue(), 23401);
    f->qdmBtEdtInstructor->InnerEdit()->setFocus();
    // Real key presses are sent, because what is tested is the reaction to typing. The text
    // becomes "п-к Громов Пётр Ильич 2" and no longer names the chosen person.
    QTest::keyClicks(f->qdmBtEdtInstructor->InnerEdit(), QStringLiteral(" 2"));
    // Typing cuts the link to the person: the key falls to 0 at once. The save then writes the
    // text as it stands and NULL for nir_instructor_id.
    EXPECT_EQ(f->qdmBtEdtInstructor->KeyValue(), 0);
    f->qdmBtEdtSubInstructor->setText(QStringLiteral("проф. Иванов"));
    // 23401 is a teacher, 23403 a student, and 999999 has no row in people. The members are set
    // directly here, as the pickers have tests of their own.
    f->PerformerIDs = QStringLiteral("23401,23403,999999");
    f->CathedraCoExecutorIDs = QString::number(23401 | 536870912);
    f->OrgCoExecutorIDs = QStringLiteral("23401,23403");
    EXPECT_EQ(save(f), QStringList());
    const QString id = scalar(QStringLiteral("select idorder from orders where ordernum = 'НИР-60'"));
    // The id is pasted into the queries that follow, so an empty one would make them invalid SQL
    // and hide the real cause.
    ASSERT_FALSE(id.isEmpty());
    // Read from the left, the expected row says: kind S, then no faculty, single performer or
    // order file; the leader and the deputy as text without a key; no character and no
    // ord_content, as the contents typed above belong in nir_content; section 3; no closing date;
    // active; year 2027; category 3 and the radio value 0.
    EXPECT_EQ(work(id.toInt(), "doc_type, coalesce(idfaculty::text, '~'), coalesce(ord_init_mid::text, '~'), "
                              "coalesce(order_file, '~'), nir_instructor, coalesce(nir_instructor_id::text, '~'), "
                              "nir_subinstructor, coalesce(nir_subinstructor_id::text, '~'), coalesce(nir_character, '~'), "
                              "coalesce(ord_content, '~'), nir_content, nir_section, coalesce(ord_close_date::text, '~'), "
                              "order_state, deadline_year, category, \"deadline_radio_YearPeriod\""),
              QStringLiteral("S|~|~|~|п-к Громов Пётр Ильич 2|~|проф. Иванов|~|~|~|Цели работы|3|~|t|2027|3|0"));
    // The missing person is dropped; the lists as chosen.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',' order by mid) from order_people where idorder = ") + id),
              QStringLiteral("23401,23403"));
    // The co-executing chair is stored with the same bit 29 as a division key, not as the bare
    // idcathedra.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(idsd::text, ',') from l_order_kafedra_coexecutors where idorder = ") + id),
              QString::number(23401 | 536870912));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(idclient::text, ',' order by idclient) from l_order_org_coexecutors "
                                    "where idorder = ")
                     + id),
              QStringLiteral("23401,23403"));
    // The institution is stored as a row of its own with the key 0, not as the absence of rows.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(f_sdid::text, ',') from l_order_division where f_order = ") + id),
              QStringLiteral("0"));
}

// Three works are opened and saved one after the other, since the loading and the saving of people
// depend on what each has stored: one older single performer, two listed performers, and a leader
// without a key.
TEST_F(ResearchWorkEditForm, AStoredWorkLoadsItsPeopleAndRewritesOnlyWhatChanged)
{
    TxpResearchWorkEditForm *f = open(23410);
    ASSERT_TRUE(f);
    // No performers stored: the older single person stands for them.
    EXPECT_EQ(f->PerformerIDs, QStringLiteral("23401"));
    EXPECT_EQ(f->bePersonal->Text(), QStringLiteral("Громов П.И."));
    // The row's own text is "Громов П. И.", yet the box shows rank and full name: when a key is
    // stored, the text is built from the person. The stored text is shown only where there is no
    // key, as for work 23411 below.
    EXPECT_EQ(f->qdmBtEdtInstructor->Text(), QStringLiteral("п-к Громов Пётр Ильич"));
    EXPECT_EQ(f->qdmButtonEditMainExecutor->Text(), QStringLiteral("Белова А.О."));
    EXPECT_EQ(f->qdmButtonEditClient->Text(), QStringLiteral("НИИ связи"));
    EXPECT_EQ(f->qdmBtedtField->Text(), QStringLiteral("Связь"));
    EXPECT_EQ(f->edtDivision->Text(), QStringLiteral("Кафедра связи"));
    // The division's key keeps bit 29 in memory, while the box shows the name of cathedra 23401.
    EXPECT_EQ(f->DivisionIds, QString::number(23401 | 536870912));
    EXPECT_EQ(f->CathedraCoExecutorIDs, QString::number(23402 | 536870912));
    EXPECT_EQ(f->cxButtonEditKafedraCoExecutors->Text(), QStringLiteral("Кафедра тактики"));
    EXPECT_EQ(f->OrgCoExecutorIDs, QStringLiteral("23403"));
    EXPECT_EQ(f->cxButtonEditOrgCoExecutors->Text(), QStringLiteral("Завод приборов"));
    EXPECT_EQ(f->cxCbxStatus->currentText(), QStringLiteral("Действующий"));
    // The rows' own ids are collected here, not the chairs and organisations they point to. A save
    // that deleted the rows and inserted the same values again would get new ids and be noticed.
    const QString coRows = QStringLiteral("select concat((select string_agg(id::text, ',') from l_order_kafedra_coexecutors where "
                                          "idorder = 23410), '/', (select string_agg(id::text, ',') from l_order_org_coexecutors "
                                          "where idorder = 23410))");
    // Has to be read before the save, as the ids are compared with themselves afterwards.
    const QString before = scalar(coRows);
    EXPECT_EQ(save(f), QStringList());
    // The year outside the list is written as the box's empty text; the
    // performer moves into the list; a kind other than the learners' orders
    // loses its specification; unchanged co-executors keep their rows.
    EXPECT_EQ(work(23410, "coalesce(deadline_year, '~'), coalesce(ord_init_mid::text, '~'), nir_instructor_id, "
                          "nir_main_executor, client, field"),
              QStringLiteral("|~|23401|23402|23401|23401"));
    // Before the save this work had no row in order_people: the person came from ord_init_mid,
    // which is NULL from now on.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(mid::text, ',') from order_people where idorder = 23410")),
              QStringLiteral("23401"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from order_spec where idorder = 23410")), QStringLiteral("0"));
    EXPECT_EQ(scalar(coRows), before);

    // Two unchanged performers: read back as "a, b", so written again as the same people.
    TxpResearchWorkEditForm *g = open(23412);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->PerformerIDs, QStringLiteral("23401,23402"));
    EXPECT_EQ(save(g), QStringList());
    // The part after the slash asks whether one of the two seeded rows is still there. The "f"
    // says no: the performers' rows are written anew at each save even when the people are the
    // same, unlike the co-executors' rows, so nothing should hold on to their keys.
    EXPECT_EQ(scalar(QStringLiteral("select concat(string_agg(mid::text, ',' order by mid), '/', bool_or(order_people in (23401, 23402))) "
                                    "from order_people where idorder = 23412")),
              QStringLiteral("23401,23402/f"));

    // The learners' orders keep their specification; a closed work its date.
    TxpResearchWorkEditForm *h = open(23411);
    ASSERT_TRUE(h);
    // The box shows order_state: false is "Закрыт" and true is "Действующий".
    EXPECT_EQ(h->cxCbxStatus->currentText(), QStringLiteral("Закрыт"));
    EXPECT_EQ(h->qdmBtEdtInstructor->Text(), QStringLiteral("Свободный текст"));
    EXPECT_EQ(h->edDeadlinesYear->currentText(), QStringLiteral("2030"));
    set(h, "ord_close_date", QDate(2026, 6, 30));
    EXPECT_EQ(save(h), QStringList());
    // This work is of kind 23402, whose order_spec row survives a save, whereas the row of work
    // 23410 was deleted above.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from order_spec where idorder = 23411")), QStringLiteral("1"));
    // The leader's free text is written back unchanged, and its missing key stays NULL and does
    // not become 0.
    EXPECT_EQ(work(23411, "order_state, ord_close_date, nir_instructor, coalesce(nir_instructor_id::text, '~')"),
              QStringLiteral("f|2026-06-30|Свободный текст|~"));
}

// Every box is tried with a picker that is closed without a choice. The deputy has nothing stored
// and the other four have, so both a lost value and an invented one would show.
TEST_F(ResearchWorkEditForm, ACancelledPickerKeepsTheStoredChoice)
{
    TxpResearchWorkEditForm *f = open(23410);
    ASSERT_TRUE(f);
    // Ties a box to the handler that opens its picker and to the column its key is stored in.
    struct Box
    {
        TqdmButtonEdit *Edit;
        std::function<void()> Click;
        const char *Column;
    };
    const Box boxes[] = {
        {f->qdmBtEdtInstructor, [f] { f->qdmBtEdtInstructorButtonClick(); }, "nir_instructor_id"},
        {f->qdmBtEdtSubInstructor, [f] { f->qdmBtEdtSubInstructorButtonClick(); }, "nir_subinstructor_id"},
        {f->qdmButtonEditMainExecutor, [f] { f->qdmButtonEditMainExecutorButtonClick(); }, "nir_main_executor"},
        {f->qdmButtonEditClient, [f] { f->qdmButtonEditClientButtonClick(); }, "client"},
        {f->qdmBtedtField, [f] { f->qdmBtedtFieldButtonClick(); }, "field"},
    };
    for (const Box &b : boxes) {
        const QString text = b.Edit->Text();
        const QString value = f->Table->FieldByName(QString::fromLatin1(b.Column))->AsString();
        // A driver for each box, so a step left over from one picker cannot be used up by the
        // next.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.closeWindow();
        b.Click();
        EXPECT_EQ(d.pending(), 0) << b.Column;
        EXPECT_EQ(b.Edit->Text(), text) << b.Column;
        EXPECT_EQ(f->Table->FieldByName(QString::fromLatin1(b.Column))->AsString(), value) << b.Column;
    }
    // The save is part of the check: a key lost inside the box could still be written over the
    // stored one although the field looked right.
    EXPECT_EQ(save(f), QStringList());
    // The "~" matters here: the deputy's key must still be NULL. AsString above compares text
    // only, and this query tells NULL from 0.
    EXPECT_EQ(work(23410, "nir_instructor_id, coalesce(nir_subinstructor_id::text, '~'), nir_main_executor, client, field"),
              QStringLiteral("23401|~|23402|23401|23401"));
}

TEST_F(ResearchWorkEditForm, ThePickersOfferTheirRowsAndStoreTheChoice)
{
    // The work has neither customer, field nor responsible executor, so the values found after the
    // save can come only from the choices made here.
    TxpResearchWorkEditForm *f = open(23412);
    ASSERT_TRUE(f);
    {
        // One driver serves all the pickers. Each step is queued just before the handler that
        // opens its picker, so step and picker cannot get out of line.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Performers: staff and the learners of this year still studying.
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выберите исполнителей"));
            const QStringList keys = keysOf(picker);
            for (const char *mid : {"23401", "23402", "23403"})
                EXPECT_TRUE(keys.contains(QString::fromLatin1(mid))) << mid;
            // Both learners entered the group on 2026-09-01 with status 3, but 23404 has a later
            // transfer row with status 5. The last one counts and takes him off the list.
            EXPECT_FALSE(keys.contains(QStringLiteral("23404")));
            // The two stored performers are marked when the picker opens, so confirming at once
            // would keep them.
            EXPECT_EQ(picker->DataGrid->markedCount(), 2);
            // MarkKeys adds to the marks that are there: two stored performers and this one make
            // the three expected below.
            picker->MarkKeys(QStringLiteral("23403"));
            picker->ConfirmSelection();
        });
        f->bePersonalButtonClick();
        // The keys follow the surnames, Белова, Громов, Курсантов, and not their own numbers. The
        // text in the box has the same order.
        EXPECT_EQ(f->PerformerIDs, QStringLiteral("23402,23401,23403"));
        EXPECT_EQ(f->bePersonal->Text(), QStringLiteral("Белова А.О., Громов П.И., Курсантов И.П."));
        // The responsible executor: staff and learners with their categories.
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выберите ответственного исполнителя"));
            EXPECT_TRUE(keysOf(picker).contains(QStringLiteral("23403")));
            choose(picker, 23403);
        });
        f->qdmButtonEditMainExecutorButtonClick();
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("nir_main_executor"))->AsInteger(), 23403);
        // The responsible executor is shown with the full name of the rank and with initials:
        // "рядовой", not "ряд." as the leader's box would have it.
        EXPECT_EQ(f->qdmButtonEditMainExecutor->Text(), QStringLiteral("рядовой Курсантов И.П."));
        // The customer: commissariats behind the check box; editing with full rights.
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Заказчики (организации)"));
            EXPECT_EQ(picker->Filter1->text(), QStringLiteral("Показать военные комиссариаты"));
            EXPECT_FALSE(picker->AddButton->isHidden());
            // 23402 is the client with is_commisariat set, and the check box Filter1 has not been
            // ticked.
            EXPECT_FALSE(keysOf(picker).contains(QStringLiteral("23402")));
            choose(picker, 23403);
        });
        f->qdmButtonEditClientButtonClick();
        EXPECT_EQ(f->Table->FieldByName(QStringLiteral("client"))->AsInteger(), 23403);
        EXPECT_EQ(f->qdmButtonEditClient->Text(), QStringLiteral("Завод приборов"));
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Проблематика научных работ"));
            // The table name is what lets the picker edit the dictionary. Without full rights it
            // is left empty, as the last part of this test checks.
            EXPECT_EQ(picker->TableName(), QStringLiteral("xp_workfields"));
            EXPECT_FALSE(picker->CloneButton->isHidden());
            choose(picker, 23402);
        });
        f->qdmBtedtFieldButtonClick();
        EXPECT_EQ(f->qdmBtedtField->Text(), QStringLiteral("Тактика"));
        // An empty head-executor choice is the institution.
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            // The one mark is the stored division 0.
            EXPECT_EQ(picker->DataGrid->markedCount(), 1);
            picker->DataGrid->setMarked(0, false);
            // All rows are cleared, so the choice is empty wherever the marked row stands in the
            // list.
            for (int r = 0; r < picker->DataSource()->MemTable()->recordCount(); ++r)
                picker->DataGrid->setMarked(r, false);
            picker->ConfirmSelection();
        });
        f->beStructPropertiesButtonClick();
        // An empty choice turns into the key 0 and not into an empty string, so the work still has
        // a division and passes the check made on saving.
        EXPECT_EQ(f->DivisionIds, QStringLiteral("0"));
        EXPECT_EQ(f->edtDivision->Text(), QStringLiteral("Военный институт"));
        // Organisations: commissariats included; an empty choice keeps the text.
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Организации"));
            // This is the same dictionary as the customer's, but here the commissariats are
            // offered from the start.
            EXPECT_TRUE(keysOf(picker).contains(QStringLiteral("23402")));
            picker->MarkKeys(QStringLiteral("23402"));
            picker->ConfirmSelection();
        });
        f->cxButtonEditOrgCoExecutorsButtonClick();
        EXPECT_EQ(f->cxButtonEditOrgCoExecutors->Text(), QStringLiteral("Военный комиссариат"));
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(work(23412, "nir_main_executor, client, field"), QStringLiteral("23403|23403|23402"));
    // The division was 0 before as well, so this also checks that confirming an empty choice left
    // a single row with 0 and did not add another.
    EXPECT_EQ(scalar(QStringLiteral("select concat((select string_agg(f_sdid::text, ',') from l_order_division where f_order = "
                                    "23412), '/', (select string_agg(idclient::text, ',') from l_order_org_coexecutors where "
                                    "idorder = 23412))")),
              QStringLiteral("0/23402"));
    closeAll();

    // Without full rights neither dictionary is edited from its picker.
    m_access.Levels = {{QStringLiteral("Заказчики (организации)"), QStringLiteral("Чтение")},
                       {QStringLiteral("Проблематика научных работ"), QStringLiteral("Чтение")}};
    // The form is opened afresh after the levels were set, so it starts out with the reduced
    // rights.
    TxpResearchWorkEditForm *g = open(23412);
    ASSERT_TRUE(g);
    xp::testing::ModalDriver e;
    e.passBusyWindows();
    e.then([](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->AddButton->isHidden());
        EXPECT_TRUE(picker->EditButton->isHidden());
        // Closed without a choice, so the handler returns and the next picker can be opened.
        picker->close();
    });
    g->qdmButtonEditClientButtonClick();
    e.then([](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        // With read access the picker gets no table name, and the buttons that would change the
        // dictionary are gone, while its rows can still be looked at.
        EXPECT_TRUE(picker->TableName().isEmpty());
        EXPECT_TRUE(picker->CloneButton->isHidden());
        EXPECT_TRUE(picker->DeleteButton->isHidden());
        picker->close();
    });
    g->qdmBtedtFieldButtonClick();
    EXPECT_EQ(e.pending(), 0);
}

// Each box is sent three keys in turn: Shift+Delete, Backspace answered with "Нет", and Delete
// answered with "Да".
TEST_F(ResearchWorkEditForm, TheSixBoxesAskBeforeTheyClear)
{
    TxpResearchWorkEditForm *f = open(23410);
    ASSERT_TRUE(f);
    // Value reads what a save would write. For the lists that is a member of the form holding the
    // keys, for the others a field of the table, so one loop can check both sorts.
    struct Case
    {
        TqdmButtonEdit *Box;
        const char *Question;
        std::function<QString()> Value;
    };
    const Case cases[] = {
        {f->bePersonal, "Очистить поле \"Исполнители (авторский коллектив)\"?", [f] { return f->PerformerIDs; }},
        {f->qdmButtonEditMainExecutor, "Очистить поле \"Ответственный исполнитель\"?",
         [f] { return f->Table->FieldByName(QStringLiteral("nir_main_executor"))->AsString(); }},
        {f->qdmButtonEditClient, "Очистить поле \"Заказчики (Организация)\"?",
         [f] { return f->Table->FieldByName(QStringLiteral("client"))->AsString(); }},
        {f->qdmBtedtField, "Очистить поле \"Проблематика (направление)\"?",
         [f] { return f->Table->FieldByName(QStringLiteral("field"))->AsString(); }},
        {f->cxButtonEditKafedraCoExecutors, "Очистить поле \"Соисполнители - Кафедры (подразделения)\"?",
         [f] { return f->CathedraCoExecutorIDs; }},
        {f->cxButtonEditOrgCoExecutors, "Очистить поле \"Соисполнители - Организации\"?", [f] { return f->OrgCoExecutorIDs; }},
    };
    for (const Case &c : cases) {
        const QString before = c.Value();
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Typed into the box: a modified key asks nothing; "Нет" keeps; "Да" empties.
        QLineEdit *edit = c.Box->InnerEdit();
        // No answer is queued for this key, and the list of questions further down would show one
        // more entry if it asked.
        QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
        d.press(QStringLiteral("Нет"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Covers both keys sent so far: the modified one, which must not ask, and the plain one
        // that was refused.
        EXPECT_EQ(c.Value(), before) << c.Question;
        d.press(QStringLiteral("Да"));
        QTest::keyClick(edit, Qt::Key_Delete);
        // Exactly two questions, from Backspace and from Delete.
        EXPECT_EQ(texts(d), (QStringList{QString::fromUtf8(c.Question), QString::fromUtf8(c.Question)}));
        EXPECT_TRUE(c.Box->Text().isEmpty()) << c.Question;
        // A cleared list becomes an empty string, while a cleared key field may read as 0; both
        // count as emptied.
        EXPECT_TRUE(c.Value().isEmpty() || c.Value() == QLatin1String("0")) << c.Question << c.Value().toStdString();
    }
    EXPECT_EQ(save(f), QStringList());
    // A cleared key is stored as 0 and not as NULL, so queries on these columns have to expect
    // both for "none".
    EXPECT_EQ(work(23410, "nir_main_executor, client, field"), QStringLiteral("0|0|0"));
    // Counts cannot be negative, so a sum of 0 means that each of the three lists is empty. For
    // the performers it also shows that the older single person is not brought back once the box
    // was cleared.
    EXPECT_EQ(scalar(QStringLiteral("select (select count(*) from order_people where idorder = 23410) + (select count(*) from "
                                    "l_order_kafedra_coexecutors where idorder = 23410) + (select count(*) from "
                                    "l_order_org_coexecutors where idorder = 23410)")),
              QStringLiteral("0"));
}

// A list that fails ends the whole save: the row and the lists written before
// it are taken back with it, and the form keeps what was chosen.
TEST_F(ResearchWorkEditForm, AFailedListStoresNothingOfTheSave)
{
    // The constraint refuses exactly one key, 536894313, which is chosen below. The stored rows
    // use 23402 and do not break it, so it can be added. errorOf returns an empty string when the
    // statement succeeds.
    ASSERT_EQ(db().errorOf(QStringLiteral("ALTER TABLE l_order_kafedra_coexecutors ADD CONSTRAINT test_no_tactics "
                                          "CHECK (idsd <> %1)")
                               .arg(23401 | 536870912)),
              QString());
    TxpResearchWorkEditForm *f = open(23412);
    ASSERT_TRUE(f);
    // Added after the form was opened, so the form does not know the row. It must survive the
    // failed save, which shows that replacing the list is taken back too, and it must be gone
    // after the good one.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO l_order_kafedra_coexecutors (idorder, idsd) VALUES (23412, %1)")
                               .arg(23402 | 536870912)),
              QString());
    // The refused key. The organisation and the performer chosen next are valid, so if one of them
    // is missing later, only the failure of this list can be the reason.
    pickMarked(f->cxButtonEditKafedraCoExecutors, {QString::number(23401 | 536870912)});
    pickMarked(f->cxButtonEditOrgCoExecutors, {QStringLiteral("23401")});
    pickMarked(f->bePersonal, {QStringLiteral("23402")});
    ASSERT_EQ(f->CathedraCoExecutorIDs, QString::number(23401 | 536870912));
    ASSERT_EQ(f->OrgCoExecutorIDs, QStringLiteral("23401"));
    // Two performers were stored and marked at first; only the one picked must be left.
    ASSERT_EQ(f->PerformerIDs, QStringLiteral("23402"));
    // Earlier steps may have made calls of their own, so only the increase is judged.
    const qsizetype before = m_dialogs.calls().size();
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        // No message box may appear: the failure goes through the recorded dialogs, which are
        // checked next.
        EXPECT_EQ(texts(d), QStringList());
    }
    // Dropped before the results are judged, because a failed ASSERT ends the test and would leave
    // the constraint in the table for the tests that follow.
    ASSERT_EQ(db().errorOf(QStringLiteral("ALTER TABLE l_order_kafedra_coexecutors DROP CONSTRAINT test_no_tactics")), QString());
    ASSERT_EQ(m_dialogs.calls().size(), before + 1);
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    // PostgreSQL names the violated constraint in its message. Finding the name here shows that
    // the report carries the server's reason and that no other error stopped the save.
    EXPECT_TRUE(m_dialogs.calls().last().texts.value(0).contains(QStringLiteral("test_no_tactics")))
        << m_dialogs.calls().last().texts.value(0).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(idsd::text, ',') from l_order_kafedra_coexecutors where idorder = 23412")),
              QString::number(23402 | 536870912));
    // concat turns the missing organisations into an empty string, hence nothing before the slash.
    // After it stand the two seeded performers, not the one just chosen.
    EXPECT_EQ(scalar(QStringLiteral("select concat((select string_agg(idclient::text, ',') from l_order_org_coexecutors where "
                                    "idorder = 23412), '/', (select string_agg(mid::text, ',' order by mid) from order_people "
                                    "where idorder = 23412))")),
              QStringLiteral("/23401,23402"));
    EXPECT_TRUE(f->isVisible());
    // The form must still count as changed, or the choices that were not stored could be lost
    // without a question.
    EXPECT_TRUE(f->Modified);
    // Saved again, the lists go in together.
    EXPECT_EQ(save(f), QStringList());
    // Nothing was picked again in between, so the values 536894313, 23401 and 23402 come from what
    // the form kept.
    EXPECT_EQ(scalar(QStringLiteral("select concat((select string_agg(idsd::text, ',') from l_order_kafedra_coexecutors where "
                                    "idorder = 23412), '/', (select string_agg(idclient::text, ',') from l_order_org_coexecutors "
                                    "where idorder = 23412), '/', (select string_agg(mid::text, ',') from order_people where "
                                    "idorder = 23412))")),
              QStringLiteral("%1/23401/23402").arg(23401 | 536870912));
}

// Runs through combinations of the three rights. The right to the works decides whether the form
// can be edited, and it also caps the other two.
TEST_F(ResearchWorkEditForm, RightsDecideReadOnlyAndThePhaseLevels)
{
    struct Case
    {
        const char *Works, *Docs, *Councils;
        bool ReadOnly;
        // The levels run from 0 for "Нет" over 1 for "Чтение" to 2 for "Полный".
        int DocsLevel, CouncilsLevel;
    };
    // The first two rows pass the rights on as they are. In the last two the works are not fully
    // open, so both levels drop to 0 although the rights themselves say "Полный". Even "Нет" for
    // the works opens the form, read only.
    const Case cases[] = {{"Полный", "Полный", "Чтение", false, 2, 1},
                          {"Полный", "Нет", "Полный", false, 0, 2},
                          {"Чтение", "Полный", "Полный", true, 0, 0},
                          {"Нет", "Полный", "Полный", true, 0, 0}};
    for (const Case &c : cases) {
        // The whole table of levels is replaced before the form is opened, so nothing is carried
        // over from the case before.
        m_access.Levels = {{QStringLiteral("Научные работы"), QString::fromUtf8(c.Works)},
                           {QStringLiteral("Научная документация (ОНТД)"), QString::fromUtf8(c.Docs)},
                           {QStringLiteral("Научно-технический советы"), QString::fromUtf8(c.Councils)}};
        TxpResearchWorkEditForm *f = open(23411);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Table->ReadOnly, c.ReadOnly) << c.Works;
        EXPECT_EQ(f->DocsAccess, c.DocsLevel) << c.Works << c.Docs;
        EXPECT_EQ(f->CouncilsAccess, c.CouncilsLevel) << c.Works << c.Councils;
        EXPECT_EQ(f->ApplyButton->isHidden(), c.ReadOnly) << c.Works;
        // The whole panels are switched, and a control on a disabled panel is disabled with it.
        // New controls placed on one of them follow the rights without code of their own.
        for (QWidget *w : {f->pnlCommon, f->PnlScience1, f->pnlNirSpec, f->NIRPanel, f->pnlOkrSpec,
                           static_cast<QWidget *>(f->gbFile)})
            EXPECT_EQ(w->isEnabled(), !c.ReadOnly) << c.Works << w->objectName().toStdString();
        EXPECT_EQ(f->bePersonal->isEnabled(), !c.ReadOnly) << c.Works;
        // The next case needs a form that is opened under its own levels.
        closeAll();
    }
}

TEST_F(ResearchWorkEditForm, OlderFilesMoveIntoTheFolderAlsoWhenOnlyRead)
{
    // Two places are involved: the folder of the order and the older flat name, made of the key,
    // an underscore and the file name. Both must be empty at the start, or a leftover would spoil
    // the count below.
    const OwnStoreEntries store({QStringLiteral("orders\\23411"), QStringLiteral("orders\\23411_Отчёт.txt")});
    ASSERT_TRUE(store.cleared());
    TqdmConnection *c = dm().qdmConnection();
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("отчёт");
    // Closing writes the content out and keeps the file: QTemporaryFile removes it only when the
    // object is destroyed, so its name is still good for the upload.
    local.close();
    // The file lies under the flat name, and the seeded order_file row holds the plain name
    // "Отчёт.txt". Together they make up an older attachment.
    c->UploadFile(local.fileName(), QStringLiteral("orders\\23411_Отчёт.txt"), false, nullptr);
    m_access.Levels = {{QStringLiteral("Научные работы"), QStringLiteral("Чтение")}};
    TxpResearchWorkEditForm *f = open(23411);
    ASSERT_TRUE(f);
    // Makes sure that the case is the intended one: the table cannot be edited, and the move must
    // have happened all the same, on opening and without a save.
    ASSERT_TRUE(f->Table->ReadOnly);
    TStringList listing;
    c->GetDirectoryListing(QStringLiteral("orders\\23411"), listing);
    ASSERT_EQ(listing.Count(), 1);
    // The file lost its "23411_" prefix on the way, since the folder now carries the key.
    EXPECT_EQ(listing.Strings(0), QStringLiteral("Отчёт.txt"));
    // The old row goes together with the move, so the next opening finds nothing left to move.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from order_file where idorder = 23411")), QStringLiteral("0"));
    EXPECT_EQ(f->FilesFrame->lbFiles->count(), 1);
}

TEST_F(ResearchWorkEditForm, EveryPageFitsTheScreenWithItsCaptionsWhole)
{
    // This work has most of its boxes filled.
    TxpResearchWorkEditForm *f = open(23410);
    ASSERT_TRUE(f);
    // Lets Qt handle the pending resize and layout events first; otherwise sizes from before the
    // final layout could be measured.
    QCoreApplication::processEvents();
    const QStringList offences = xp::testing::layoutOffences(f);
    // The offences are printed one to a line, so a failure names all of them at once.
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ResearchWorkEditForm, SaveAndContinueKeepsTheWorkOpenOnItsStoredRow)
{
    TxpLookForm list;
    list.setProperty("OrderDivisionFilter", QStringLiteral("0"));
    list.setProperty("OrderKindFilter", 23401);
    TxpResearchWorkEditForm *f = open(0, &list);
    ASSERT_TRUE(f);
    f->cbxOrderNum->setEditText(QStringLiteral("НИР-70"));
    set(f, "ordernum", QStringLiteral("НИР-70"));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        f->ApplyButtonClick();
        EXPECT_TRUE(texts(d).isEmpty());
    }
    const QString id = scalar(QStringLiteral("select idorder from orders where ordernum = 'НИР-70'"));
    ASSERT_FALSE(id.isEmpty());
    // The form was opened with 0 and must have taken over the key that the database gave the new
    // row.
    EXPECT_EQ(QString::number(xp::varToInt64(f->ID)), id);
    EXPECT_FALSE(f->IsNewRecord());
    EXPECT_TRUE(f->isVisible());
    // On a new record with a preset division this box is empty, as the validation test shows. The
    // name appearing now means that the form was filled again from its stored row.
    EXPECT_EQ(f->edtDivision->Text(), QStringLiteral("Военный институт"));
    // Applied again: the same row.
    set(f, "nir_name", QStringLiteral("Уточнённое название"));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // If the form had not taken over the new key, this second call would insert another row.
        f->ApplyButtonClick();
    }
    // The count must stay at 1, so the second call updated the row. max() is there only because a
    // plain column cannot stand beside count(*) without grouping.
    EXPECT_EQ(scalar(QStringLiteral("select concat(count(*), '|', max(nir_name)) from orders where ordernum = 'НИР-70'")),
              QStringLiteral("1|Уточнённое название"));
}
