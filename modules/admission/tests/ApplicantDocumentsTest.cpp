// The applicant's missing documents and anthropometric values: the statements
// the grids give, and the grids loaded, edited and saved against the database.
#include "ApplicantFixture.h"

#include "ModalDriver.h"
#include "TabChangeWays.h"
#include "TreeListCells.h"
#include "TypeText.h"
#include "cxTreeList.h"
#include "AdvGlowButton.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "xpApplicantEditFormUnit.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// The tests below compare whole statements as strings, so the line ends must match too.
const QString CRLF = QStringLiteral("\r\n");

// Checks how the rows of a document grid become SQL. A row with a key is stored already and is
// updated only if its key is in the change list; a row whose key is null or empty is inserted.
// Stored rows that are no longer in the grid are deleted first. For applicant 0, or when the last
// argument is false, no delete is written, since nothing can be stored yet.
TEST(ApplicantNeedDocs, StatementsFollowTheGridRows)
{
    // Longer than the limits by 20 and 10 characters. The letters are Cyrillic, two bytes each in
    // UTF-8, so the cut has to count characters and not bytes.
    const QString longName = QString(120, QChar(u'д'));
    const QString longNote = QString(510, QChar(u'п'));
    struct Case
    {
        // Each case gives the grid's rows, the document type (0 or 1), the applicant's key and the
        // keys of the edited rows. It is printed when a comparison fails.
        const char *what;
        QVector<TApplicantNeedDoc> rows;
        int type, applicant;
        QStringList changed;
        QString expected;
    } cases[] = {
        {"a new applicant with two documents added: two inserts, no delete",
         {{QVariant(), QStringLiteral("Аттестат"), QString()}, {QVariant(), QStringLiteral("Паспорт"), QStringLiteral("копия")}},
         0,
         0,
         {},
         QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description)") + CRLF +
             QStringLiteral("VALUES (0, 0, 'Аттестат', '');") + CRLF +
             QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description)") + CRLF +
             QStringLiteral("VALUES (0, 0, 'Паспорт', 'копия');") + CRLF},
        {"the only document of a type deleted: every row of the type goes",
         {},
         1,
         7,
         {},
         QStringLiteral("DELETE FROM xp_applicant_need_docs WHERE DocType = 1 AND idApplicant = 7;") + CRLF},
        {"kept, edited and new rows: delete of the rest, one update, one insert",
         {{3, QStringLiteral("Справка"), QString()},
          {5, QStringLiteral("Карта КППО"), QStringLiteral("до 1 августа")},
          {QString(), QStringLiteral("Фото 3x4"), QStringLiteral("6 шт.")}},
         1,
         7,
         {QStringLiteral("5"), QStringLiteral("9")},
         QStringLiteral("DELETE FROM xp_applicant_need_docs WHERE DocType = 1 AND idApplicant = 7 AND xp_key NOT IN (3, 5);") +
             CRLF + QStringLiteral("UPDATE xp_applicant_need_docs") + CRLF +
             QStringLiteral("SET DocName = 'Карта КППО', Description = 'до 1 августа'") + CRLF +
             QStringLiteral("WHERE xp_key = 5;") + CRLF +
             QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description)") + CRLF +
             QStringLiteral("VALUES (7, 1, 'Фото 3x4', '6 шт.');") + CRLF},
        {"a name cut to 100 and a note to 500, a quote escaped",
         {{QVariant(), longName, longNote}, {QVariant(), QStringLiteral("Справка д'Артаньяна"), QString()}},
         0,
         4,
         {},
         QStringLiteral("DELETE FROM xp_applicant_need_docs WHERE DocType = 0 AND idApplicant = 4;") + CRLF +
             QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description)") + CRLF +
             QStringLiteral("VALUES (4, 0, '") + longName.left(100) + QStringLiteral("', '") + longNote.left(500) +
             QStringLiteral("');") + CRLF +
             QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description)") + CRLF +
             QStringLiteral("VALUES (4, 0, E'Справка д\\'Артаньяна', '');") + CRLF},
    };
    // In the third case the change list is 5 and 9. Row 3 is kept without an update, row 5 is
    // updated, and 9 is no longer in the grid, so it gets no update and falls to the delete with
    // NOT IN (3, 5). In the last case the apostrophe turns the name into an E'' literal with a
    // backslash before the quote.
    for (const Case &c : cases)
        EXPECT_EQ(ApplicantNeedDocsSQL(c.rows, c.type, c.applicant, c.changed), c.expected) << c.what;
    // The key a new applicant got from this very save: still no delete.
    EXPECT_EQ(ApplicantNeedDocsSQL(cases[0].rows, 0, 12, {}, false),
              QString(cases[0].expected).replace(QStringLiteral("VALUES (0, "), QStringLiteral("VALUES (12, ")));
}

// Checks the same idea for the measured values, where the set of rows is fixed. What matters is
// whether the row was edited, whether it has a stored key and whether its value is empty: this
// leads to an update, a delete, an insert or nothing.
TEST(ApplicantAntro, StatementsFollowTheGridRows)
{
    struct Case
    {
        // A row is the stored key (0 when nothing is stored), the parameter's number and the
        // value. The change list here holds parameter numbers, unlike the document list above,
        // which holds stored keys.
        const char *what;
        QVector<TApplicantAntroValue> rows;
        QStringList changed;
        QString expected;
    } cases[] = {
        {"an edited value: one update of its row, the unedited one untouched",
         {{11, 1, QStringLiteral("181")}, {12, 2, QStringLiteral("75")}},
         {QStringLiteral("1")},
         QStringLiteral("UPDATE xp_applicant_antro") + CRLF + QStringLiteral("SET value = '181'") + CRLF +
             QStringLiteral("WHERE xp_key = 11;") + CRLF},
        {"a stored value cleared: a delete of its row",
         {{12, 2, QStringLiteral("  ")}},
         {QStringLiteral("2")},
         QStringLiteral("DELETE FROM xp_applicant_antro WHERE xp_key = 12;") + CRLF},
        {"an empty value without a stored row: nothing", {{0, 3, QString()}}, {QStringLiteral("3")}, QString()},
        {"a new value of 25 characters: inserted as its first 20",
         {{0, 5, QStringLiteral("1234567890abcdefghijKLMNO")}},
         {QStringLiteral("5")},
         QStringLiteral("INSERT INTO xp_applicant_antro (idApplicant, idAntro, value)") + CRLF +
             QStringLiteral("VALUES (9, 5, '1234567890abcdefghij');") + CRLF},
    };
    // In the first case the list holds parameter 1, so only stored row 11 is updated, and row 12
    // is passed over although it has a value. Two spaces count as an empty value. The applicant's
    // key 9 appears only in the insert; updates and deletes go by the stored row's key.
    for (const Case &c : cases)
        EXPECT_EQ(ApplicantAntroSQL(c.rows, 9, c.changed), c.expected) << c.what;
}

class ApplicantDocuments : public ApplicantEdit
{
protected:
    QString docs(int Key)
    {
        // Each row reads as type:name:note, sorted by type and then by key, so rows of one type
        // come in the order they were inserted. The COALESCE is needed because a NULL note would
        // make the whole text NULL, and string_agg would leave the row out.
        return scalar(QStringLiteral("SELECT string_agg(DocType || ':' || DocName || ':' || COALESCE(Description, ''), "
                                     "'|' ORDER BY DocType, xp_key) FROM xp_applicant_need_docs WHERE idApplicant = %1")
                          .arg(Key));
    }
    QString antro(int Key)
    {
        // Reads as number:value pairs, for example "1:182|3:58". A parameter without a stored row
        // doesn't appear.
        return scalar(QStringLiteral("SELECT string_agg(idAntro || ':' || value, '|' ORDER BY idAntro) FROM "
                                     "xp_applicant_antro WHERE idApplicant = %1")
                          .arg(Key));
    }
    static QStringList row(TcxTreeList *G, int I)
    {
        QStringList r;
        // Reads the hidden columns too, such as the keys, in the order of their index. A null
        // value becomes an empty string.
        for (int c = 0; c < G->GetColumnCount(); ++c)
            r << G->getItem(I)->getValue(c).toString();
        return r;
    }
};

// Takes one applicant through loading, editing and saving all three grids. A second applicant has
// rows in the same tables, which must neither show up in the form nor change with the save.
TEST_F(ApplicantDocuments, TheGridsLoadEditAndSaveAsOneBatch)
{
    run(QStringLiteral("DELETE FROM xp_applicant_need_docs; DELETE FROM xp_applicant_antro;"));
    const int key = applicant(QStringLiteral("Соколов"), 18);
    const int other = applicant(QStringLiteral("Чижов"), 18);
    // The keys of both documents are kept, because the grids must carry them: a row that lost its
    // key would be inserted again on save.
    const int d1 = scalar(QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description) "
                                         "VALUES (%1, 0, 'Аттестат', 'оригинал') RETURNING xp_key")
                              .arg(key))
                       .toInt();
    // No note is given, so the column is NULL and the grid must show it as empty text.
    const int d2 = scalar(QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName) VALUES "
                                         "(%1, 1, 'Флюорография') RETURNING xp_key")
                              .arg(key))
                       .toInt();
    // Here %1 is the other applicant and %2 the one being edited, who gets values for parameters 1
    // and 2 only.
    run(QStringLiteral("INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName) VALUES (%1, 0, 'Чужой');"
                       "INSERT INTO xp_applicant_antro (idApplicant, idAntro, value) VALUES (%2, 1, '180'), (%2, 2, '70'),"
                       " (%1, 3, '57');")
            .arg(other)
            .arg(key));
    const int height = scalar(QStringLiteral("SELECT xp_key FROM xp_applicant_antro WHERE idApplicant = %1 AND idAntro = 1")
                                  .arg(key))
                           .toInt();

    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // The other applicant's "Чужой" has the same type, so a load that ignored the applicant would
    // give two rows.
    ASSERT_EQ(f->GridMainDocs->GetRowsCount(), 1);
    EXPECT_EQ(row(f->GridMainDocs, 0),
              (QStringList{QString::number(d1), QStringLiteral("Аттестат"), QStringLiteral("оригинал")}));
    ASSERT_EQ(f->GridMedDocs->GetRowsCount(), 1);
    EXPECT_EQ(row(f->GridMedDocs, 0), (QStringList{QString::number(d2), QStringLiteral("Флюорография"), QString()}));
    // One row per parameter; the values sit in their columns by name.
    ASSERT_EQ(f->GridAntro->GetRowsCount(), 6);
    // The columns are the parameter's number, the stored key, the name and the value. Rows 0 and 1
    // have stored values; the other four exist only in the grid.
    EXPECT_EQ(row(f->GridAntro, 0), (QStringList{QStringLiteral("1"), QString::number(height),
                                                 QStringLiteral("Рост, см"), QStringLiteral("180")}));
    // Stored key 0 marks a parameter without a value. The other applicant's 57 for the same
    // parameter must not show here.
    EXPECT_EQ(row(f->GridAntro, 2), (QStringList{QStringLiteral("3"), QStringLiteral("0"),
                                                 QStringLiteral("Размер головного убора"), QString()}));
    EXPECT_EQ(f->GridMainDocs->ColumnByName(QStringLiteral("GridMainDocsDocNameColumn"))->Caption()->Text(),
              QStringLiteral("Название документа"));
    EXPECT_EQ(f->GridAntroValueColumn->Caption()->Text(), QStringLiteral("Значение"));
    // Filling the grids on load must not count as an edit.
    EXPECT_FALSE(f->Modified);

    // Edits: the height changed twice enters the list once, the weight cleared.
    f->GridAntro->getItem(0)->SetFocused();
    f->GridAntro->getItem(0)->setValue(f->GridAntroValueColumn->ItemIndex(), QStringLiteral("182"));
    f->GridDocsEditValueChanged(f->GridAntro);
    f->GridDocsEditValueChanged(f->GridAntro);
    EXPECT_TRUE(f->Modified);
    // The entry is the parameter's number from the first column, not the stored key kept in
    // height.
    EXPECT_EQ(*f->AntroChangeList, QStringList{QStringLiteral("1")});
    f->GridAntro->getItem(1)->setValue(f->GridAntroValueColumn->ItemIndex(), QString());
    // Parameter 3 has no stored row, so this value has to be inserted, while the height is updated
    // and the cleared weight deleted. One save thus needs all three kinds of statement.
    f->GridAntro->getItem(2)->setValue(f->GridAntroValueColumn->ItemIndex(), QStringLiteral("58"));
    // An added row has no key and stays out of the change list.
    f->AddDocButtonClick(f->GridMainDocs);
    ASSERT_EQ(f->GridMainDocs->GetRowsCount(), 2);
    // Column 1 is the document's name.
    f->GridMainDocs->getItem(1)->setValue(1, QStringLiteral("Справка МВД"));
    f->GridDocsEditValueChanged(f->GridMainDocs);
    EXPECT_EQ(*f->MainDocsChangeList, QStringList());
    // The only medical document deleted after the question; "Нет" keeps it.
    f->GridMedDocs->getItem(0)->SetFocused();
    EXPECT_EQ(boxes([&] { f->DeleteDocButtonClick(f->GridMedDocs); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(f->GridMedDocs->GetRowsCount(), 1);
    // The grid is now empty, so the save must delete every stored document of type 1 for this
    // applicant.
    EXPECT_EQ(boxes([&] { f->DeleteDocButtonClick(f->GridMedDocs); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(f->GridMedDocs->GetRowsCount(), 0);

    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // Parameter 2 is gone, because its value was cleared.
    EXPECT_EQ(antro(key), QStringLiteral("1:182|3:58"));
    // The certificate keeps its note, the new row has an empty one, and no row of type 1 is left.
    EXPECT_EQ(docs(key), QStringLiteral("0:Аттестат:оригинал|0:Справка МВД:"));
    // The deletes are limited to the edited applicant, so the other one's rows are as they were.
    EXPECT_EQ(docs(other), QStringLiteral("0:Чужой:"));
    EXPECT_EQ(antro(other), QStringLiteral("3:57"));
}

// The missing documents filled as the user fills them: the page shown by its
// tab, a row added with the list's "Добавить", each cell typed into its own
// editor, then "Сохранить".
TEST_F(ApplicantDocuments, WhatIsTypedIntoTheListsCellsIsStored)
{
    run(QStringLiteral("DELETE FROM xp_applicant_need_docs; DELETE FROM xp_applicant_antro;"));
    const int key = applicant(QStringLiteral("Соколов"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    f->activateWindow();
    // Key events go to the focused widget of the active window, so typing has to wait until the
    // form is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    struct Cell
    {
        // One step of the user's work: the list to type into, the button that adds a row first,
        // the row, the column's name and the text.
        TcxTreeList *grid;
        TAdvGlowButton *add; // nullptr: the row of that index
        int row;
        const char *column, *typed;
    };
    // The steps depend on their order. The first adds row 0, the second fills another column of
    // that same row, and the third adds row 1.
    const Cell cells[] = {
        {f->GridMainDocs, f->AddMainDocButton, 0, "GridMainDocsDocNameColumn", "Справка МВД"},
        {f->GridMainDocs, nullptr, 0, "GridMainDocsDescriptionColumn", "копия"},
        {f->GridMainDocs, f->AddMainDocButton, 1, "GridMainDocsDocNameColumn", "Аттестат"},
    };
    for (const Cell &c : cells) {
        // A cell's editor can be opened only on a visible page, so the tab is brought to the front
        // before the click.
        xp::testing::showPageOf(c.grid);
        ASSERT_TRUE(c.grid->isVisible()) << c.column;
        if (c.add)
            QTest::mouseClick(c.add, Qt::LeftButton);
        TcxTreeListNode *node = c.grid->getItem(c.row);
        ASSERT_TRUE(node) << c.column;
        TcxTreeListColumn *column = c.grid->ColumnByName(QString::fromLatin1(c.column));
        ASSERT_TRUE(column) << c.column;
        ASSERT_TRUE(xp::testing::typeIntoCell(c.grid, column, node, QString::fromUtf8(c.typed))) << c.column;
        // The text must have left the editor for the row, because the save works from the rows.
        EXPECT_EQ(node->getValue(column->ItemIndex()).toString(), QString::fromUtf8(c.typed)) << c.column;
    }
    EXPECT_TRUE(f->Modified);
    // No presses are queued: the save is expected to go through without asking anything.
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {}), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // "Справка МВД" comes first because it was added first and has the lower key.
    EXPECT_EQ(docs(key), QStringLiteral("0:Справка МВД:копия|0:Аттестат:"));
}

// The rows are entered while the applicant has no key yet, so the save must store the applicant
// first and then use the key it got for the documents and values.
TEST_F(ApplicantDocuments, ANewApplicantStoresItsRowsUnderItsNewKey)
{
    run(QStringLiteral("DELETE FROM xp_applicant_need_docs; DELETE FROM xp_applicant_antro;"));
    // A new applicant takes the admission year and the category from the list that opens the form.
    ListOwner list;
    list.Year = 901;
    list.Category = ApplicantCategories().at(0);
    TxpApplicantEditForm *f = record(0, &list);
    ASSERT_TRUE(f);
    // The parameters are offered before the applicant is stored; none of them has a value yet.
    ASSERT_EQ(f->GridAntro->GetRowsCount(), 6);
    SelectComboByKey(f->cbEducationLevel, 2562);
    EXPECT_EQ(f->GridMainDocs->GetRowsCount(), 0);
    set(f, "Child_LastName", QStringLiteral("Новиков"));
    set(f, "Child_FirstName", QStringLiteral("Пётр"));
    set(f, "Child_Birth", QDate(2007, 3, 1));
    for (TcxTreeList *g : {f->GridMainDocs, f->GridMedDocs}) {
        f->AddDocButtonClick(g);
        // Adding a row also focuses it, so the focused node is the new row.
        g->GetFocusedNode()->setValue(1, g == f->GridMainDocs ? QStringLiteral("Аттестат") : QStringLiteral("ЭКГ"));
    }
    // Item 5 is the sixth row, parameter 6, and is read back below as "6:43".
    f->GridAntro->getItem(5)->setValue(f->GridAntroValueColumn->ItemIndex(), QStringLiteral("43"));
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    const int key = int(xp::varToInt64(f->ID));
    ASSERT_GT(key, 0);
    // Both document types are found under the new key. Rows written under key 0 would be missing
    // here.
    EXPECT_EQ(docs(key), QStringLiteral("0:Аттестат:|1:ЭКГ:"));
    EXPECT_EQ(antro(key), QStringLiteral("6:43"));
}

TEST_F(ApplicantDocuments, ThePassportMovesIntoThePreviousBlock)
{
    // The two column lists name the same six things in the same order, so the values stored under
    // one can be compared with those given under the other.
    const QString current = QStringLiteral("documenttype, documentseria, documentnumber, documentwhengive, "
                                           "documentwhogive, passportissuerentitycode");
    const QString previous = QStringLiteral("olddocumenttype, olddocumentseria, olddocumentnumber, olddocumentwhengive, "
                                            "olddocumentwhogive, olddocumentcodeofunit");
    // The series is stored empty while the other fields are filled, which is enough for the form
    // to treat the passport as not filled in.
    const int key = applicant(QStringLiteral("Лебедев"), 20, QStringLiteral(", ") + current,
                              QStringLiteral(", 0, '', '123456', '2021-05-04', 'ОВД Центрального района', '770-001'"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    // With no previous passport stored, its block starts closed.
    EXPECT_FALSE(f->CheckBoxOldPasport->isChecked());
    // An empty series: the box, nothing moves.
    EXPECT_EQ(boxes([&] { f->CopyDataToOldBtnClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Данные о текущем паспорте не заполнены. Перенос данных невозможен.")});
    set(f, "DocumentSeria", QStringLiteral("4510"));
    set(f, "olddocumentnumber", QStringLiteral("999"));
    // A filled previous block asks first; "Нет" keeps both blocks.
    const QString question = QStringLiteral("Данные о ранее выданном паспорте уже заполнены и будут перезаписаны. Продолжить?");
    EXPECT_EQ(boxes([&] { f->CopyDataToOldBtnClick(); }, {QStringLiteral("Нет")}), QStringList{question});
    EXPECT_EQ(f->Table->FieldByName(u"olddocumentnumber")->AsString(), QStringLiteral("999"));
    EXPECT_EQ(f->Table->FieldByName(u"DocumentNumber")->AsString(), QStringLiteral("123456"));
    // "Да" lets the current passport replace the number 999 typed into the previous block.
    EXPECT_EQ(boxes([&] { f->CopyDataToOldBtnClick(); }, {QStringLiteral("Да")}), QStringList{question});
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(stored(key, previous), QStringLiteral("0|4510|123456|2021-05-04|ОВД Центрального района|770-001"));
    // The data is moved and not copied: after the save the current passport's columns hold
    // nothing.
    EXPECT_EQ(stored(key, current), QString());
    m_ref.reset();
    // A stored previous passport opens its block.
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->CheckBoxOldPasport->isChecked());
    // An open block must have room for its editors. The second check ties the limit to the
    // layout's own minimum, so it still holds when fonts or editors make the block taller than
    // 108.
    EXPECT_GE(f->pnlOldPasport->maximumHeight(), 108);
    EXPECT_GE(f->pnlOldPasport->maximumHeight(), f->pnlOldPasport->layout()->minimumSize().height());
    EXPECT_FALSE(f->oldDocumentTypeEdit->isHidden());
    f->CheckBoxOldPasport->setChecked(false);
    // The click handler is called by hand, as setChecked() only changes the state of the box.
    f->CheckBoxOldPasportClick();
    EXPECT_TRUE(f->oldDocumentTypeEdit->isHidden());
    // Only the editors are hidden. Were the check box hidden with them, the block could not be
    // opened again.
    EXPECT_FALSE(f->CheckBoxOldPasport->isHidden());
}

// The result texts are kept in a table of their own. Two applicants with the same text must share
// one row there, while each has a single conclusion row that later saves change in place.
TEST_F(ApplicantDocuments, TheSuitabilityConclusionKeepsOneRowAndSharesItsResultText)
{
    run(QStringLiteral("DELETE FROM xp_applicant_prof_competence;"));
    const int first = applicant(QStringLiteral("Гусев"), 19);
    const int second = applicant(QStringLiteral("Уткин"), 19);
    const QString text = QStringLiteral("Рекомендован, устойчив к нагрузкам");
    // Gives count|date|text|category for one applicant. The LEFT JOIN keeps a conclusion that has
    // no result text, and concat_ws leaves out NULLs, so a conclusion with all three values empty
    // reads as just "1". The max() calls are there because count(*) needs the other columns
    // aggregated too.
    auto conclusion = [&](int Key) {
        return scalar(QStringLiteral("SELECT concat_ws('|', count(*), max(\"date\")::date, max(r.long_value), "
                                     "max(category)) FROM xp_applicant_prof_competence c LEFT JOIN "
                                     "xp_applicant_prof_competence_result r ON r.id = c.prof_competence_result_id WHERE "
                                     "applicant = %1")
                          .arg(Key));
    };
    // Both applicants go through the same steps; only the second save meets a result text that is
    // already stored.
    for (const int key : {first, second}) {
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->EditProfCompetenceResult->currentText(), QString());
        f->EditProfCompetenceDate->setDate(QDate(2025, 6, 20));
        f->EditProfCompetenceResult->setEditText(text);
        SelectComboByKey(f->EditProfCompetenceCategory, 2);
        EXPECT_EQ(save(f), QStringList());
        ASSERT_TRUE(f->LastSaveOK);
        // Closes the form before the next applicant is opened.
        m_ref.reset();
    }
    EXPECT_EQ(conclusion(first), QStringLiteral("1|2025-06-20|") + text + QStringLiteral("|2"));
    EXPECT_EQ(conclusion(second), conclusion(first));
    // A second row with this text would mean that the second save added it again and did not reuse
    // the first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_applicant_prof_competence_result WHERE long_value = '%1'")
                         .arg(text)),
              QStringLiteral("1"));

    // Loaded back; the result emptied and the conclusion removed store NULLs
    // in the same row.
    TxpApplicantEditForm *f = record(first);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EditProfCompetenceDate->Date(), QDate(2025, 6, 20));
    EXPECT_EQ(f->EditProfCompetenceResult->currentText(), text);
    EXPECT_EQ(f->EditProfCompetenceCategory->currentText(), QStringLiteral("2 категория"));
    // Two spaces are treated as no result.
    f->EditProfCompetenceResult->setEditText(QStringLiteral("  "));
    // Key 0 is the entry for no category.
    SelectComboByKey(f->EditProfCompetenceCategory, 0);
    f->EditProfCompetenceDate->setDate(QDate());
    set(f, "Child_FirstName", QStringLiteral("Илья"));
    EXPECT_EQ(save(f), QStringList());
    // The row is still there, but its date, text and category are NULL and drop out of the string.
    EXPECT_EQ(conclusion(first), QStringLiteral("1"));
}

TEST_F(ApplicantDocuments, TheStateFollowsTheRefusalCauseAndTheArrival)
{
    // Two starting points: one applicant still in state 0, the other arrived with a stored date.
    const int waiting = applicant(QStringLiteral("Сорокин"), 18, QStringLiteral(", state"), QStringLiteral(", 0"));
    const int arrived = applicant(QStringLiteral("Голубев"), 18, QStringLiteral(", state, whenarrived"),
                                  QStringLiteral(", 1, '2025-07-01'"));
    TxpApplicantEditForm *f = record(arrived);
    ASSERT_TRUE(f);
    // The trailing space is part of the list's caption, so the comparison needs it.
    EXPECT_EQ(f->stateEdit->currentText(), QStringLiteral("Прибыл "));
    EXPECT_TRUE(f->stateEdit->isEnabled());
    EXPECT_FALSE(f->edWhenArrived->isHidden());
    // A refusal cause shows "Отказано" and locks the list; cleared, the stored state returns.
    set(f, "CauseFailureID", 801);
    // The caption follows the refusal cause; the test does not touch the list itself.
    EXPECT_EQ(f->stateEdit->currentText(), QStringLiteral("Отказано"));
    EXPECT_FALSE(f->stateEdit->isEnabled());
    set(f, "CauseFailureID", QVariant());
    EXPECT_EQ(f->stateEdit->currentText(), QStringLiteral("Прибыл "));
    EXPECT_TRUE(f->stateEdit->isEnabled());
    // Choosing "Прибыл " again keeps the stored arrival date.
    f->stateEdit->setCurrentIndex(1);
    // setCurrentIndex() is followed by the handler, which does the form's part: it shows or hides
    // the arrival date and fills it when it is empty.
    f->stateEditPropertiesChange();
    // The stored 1 July stays, although choosing this state for an applicant without a date fills
    // one in, as the next part shows.
    EXPECT_EQ(f->Table->FieldByName(u"whenarrived")->AsDateTime().date(), QDate(2025, 7, 1));
    m_ref.reset();

    f = record(waiting);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->stateEdit->currentText(), QStringLiteral("Новый"));
    // The date editor is of use only for an arrived applicant, so it is hidden until that state is
    // chosen.
    EXPECT_TRUE(f->edWhenArrived->isHidden());
    f->stateEdit->setCurrentIndex(1);
    f->stateEditPropertiesChange();
    EXPECT_FALSE(f->edWhenArrived->isHidden());
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // Nobody typed this date; choosing the state set it.
    EXPECT_EQ(stored(waiting, QStringLiteral("state, whenarrived")), QStringLiteral("1|2025-07-10"));
    m_ref.reset();
    f = record(waiting);
    ASSERT_TRUE(f);
    // Moves the same applicant on from arrived to the next state, which hides the date again.
    f->stateEdit->setCurrentIndex(2);
    f->stateEditPropertiesChange();
    EXPECT_TRUE(f->edWhenArrived->isHidden());
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(stored(waiting, QStringLiteral("state")), QStringLiteral("2"));
}

TEST_F(ApplicantDocuments, AFailingStatementUndoesTheWholeSaveWithTheApplicant)
{
    // Only a document named "Отказ" is refused, so the applicant's own row, the height and the
    // certificate are all valid and would stay if the save were not one transaction.
    run(QStringLiteral("DELETE FROM xp_applicant_need_docs; DELETE FROM xp_applicant_antro; ALTER TABLE "
                       "xp_applicant_need_docs ADD CONSTRAINT need_docs_refused CHECK (DocName <> 'Отказ');"));
    // The constraint is needed until the end of the test, so this guard is never dismissed and
    // does the clean-up on each way out.
    const auto drop = qScopeGuard([this] {
        run(QStringLiteral("ALTER TABLE xp_applicant_need_docs DROP CONSTRAINT need_docs_refused;"));
    });
    const int key = applicant(QStringLiteral("Воронин"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    set(f, "Child_FirstName", QStringLiteral("Олег"));
    f->GridAntro->getItem(0)->setValue(f->GridAntroValueColumn->ItemIndex(), QStringLiteral("175"));
    // The refused name goes into the medical list, the accepted one into the main list.
    for (TcxTreeList *g : {f->GridMainDocs, f->GridMedDocs}) {
        f->AddDocButtonClick(g);
        g->GetFocusedNode()->setValue(1, g == f->GridMainDocs ? QStringLiteral("Аттестат") : QStringLiteral("Отказ"));
    }
    // The error reaches the caller; the applicant row posted before is taken back.
    EXPECT_THROW(f->SaveButtonClick(), std::exception);
    // The database has the old first name again, while the open form below still shows "Олег", so
    // the user can correct the document and save again.
    EXPECT_EQ(stored(key, QStringLiteral("child_firstname")), QStringLiteral("Иван"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("Child_FirstName"))->AsString(), QStringLiteral("Олег"));
    EXPECT_TRUE(f->Modified);
    // The height was a valid insert, so 0 here shows that it was undone or never reached the
    // table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_applicant_antro WHERE idApplicant = %1").arg(key)),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_applicant_need_docs WHERE idApplicant = %1").arg(key)),
              QStringLiteral("0"));
}

// A part written after the applicant's row refused by the database: nothing
// of the save stays, the form keeps what was typed (a new applicant stays
// new), and once the part is accepted the next save stores it all once.
struct RefusedApplicantPart
{
    // Used as the suffix of the test's name, so it must be unique and made of letters and digits
    // only.
    const char *name;
    // True starts from an empty form, false from an applicant already in the table.
    bool isNew;
};

// Runs one scenario for a new and for a stored applicant. Errors are read from the recorded error
// reports, since a click on the button, unlike a direct call of its handler, doesn't hand the
// exception to the test.
class ApplicantRefusedPart : public ApplicantDocuments, public ::testing::WithParamInterface<RefusedApplicantPart>
{
protected:
    // The error boxes shown since the last call.
    QStringList errorBoxes() { return m_dialogs.textsSince(QStringLiteral("ShowErrorReport"), m_errorsSeen); }
    // The applicants of that surname, their missing documents and their
    // suitability rows.
    QString stored(const QString &LastName)
    {
        // Gives first names|document names|number of suitability rows. NULL parts drop out: a
        // surname not stored yet reads as "0", and a stored applicant without documents as
        // "Иван|0". This method hides the inherited stored() that takes a key and columns, so
        // tests of this class search by surname, which works even when no key was given.
        return scalar(QStringLiteral("SELECT concat_ws('|', string_agg(a.child_firstname, ','), (SELECT "
                                     "string_agg(d.DocName, ',') FROM xp_applicant_need_docs d JOIN xp_applicant x ON "
                                     "x.xp_key = d.idApplicant WHERE x.child_lastname = '%1'), (SELECT count(*) FROM "
                                     "xp_applicant_prof_competence p JOIN xp_applicant x ON x.xp_key = p.applicant WHERE "
                                     "x.child_lastname = '%1')) FROM xp_applicant a WHERE a.child_lastname = '%1'")
                          .arg(LastName));
    }
    // Marks how far the recorded dialogs have been read, so each call returns only the new ones.
    qsizetype m_errorsSeen = 0;
};

TEST_P(ApplicantRefusedPart, NothingIsStoredTheInputStaysAndTheNextSaveStoresAllOnce)
{
    const RefusedApplicantPart &c = GetParam();
    run(QStringLiteral("DELETE FROM xp_applicant_need_docs; DELETE FROM xp_applicant_prof_competence;"));
    const int key = c.isNew ? 0 : applicant(QStringLiteral("Воронин"), 18);
    const QString lastName = c.isNew ? QStringLiteral("Новиков") : QStringLiteral("Воронин");
    // The suitability row, written late in every save, is refused.
    run(QStringLiteral("CREATE FUNCTION applicant_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                       "EXCEPTION 'заключение не принято'; END $$; CREATE TRIGGER applicant_test_refuse BEFORE INSERT OR "
                       "UPDATE ON xp_applicant_prof_competence FOR EACH STATEMENT EXECUTE FUNCTION "
                       "applicant_test_refuse();"));
    // Removes the trigger if the test stops early. IF EXISTS lets it run in whatever state the
    // test was left.
    auto drop = qScopeGuard([this] {
        run(QStringLiteral("DROP TRIGGER IF EXISTS applicant_test_refuse ON xp_applicant_prof_competence; DROP FUNCTION "
                           "IF EXISTS applicant_test_refuse();"));
    });
    // Kept for comparison after the refused save: "0" for the new applicant, "Иван|0" for the
    // stored one.
    const QString before = stored(lastName);
    ListOwner list;
    list.Year = 901;
    list.Category = ApplicantCategories().at(0);
    TxpApplicantEditForm *f = record(key, &list);
    ASSERT_TRUE(f);
    // Typed as the user types: each editor left for the next one.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    if (c.isNew) {
        SelectComboByKey(f->cbEducationLevel, 2562);
        // Leaving an editor is what passes its text on to the record, so each field is typed and
        // then left.
        xp::testing::typeAndLeave(f->LastNameEdit, lastName);
        xp::testing::typeAndLeave(f->FirstNameEdit, QStringLiteral("Пётр"));
        // Only the digits are typed, for 1 March 2007.
        xp::testing::typeAndLeave(f->BirthDayEdit, QStringLiteral("01032007"));
    } else {
        xp::testing::typeAndLeave(f->FirstNameEdit, QStringLiteral("Олег"));
    }
    xp::testing::showPageOf(f->AddMainDocButton);
    QTest::mouseClick(f->AddMainDocButton, Qt::LeftButton);
    TcxTreeListNode *doc = f->GridMainDocs->GetFocusedNode();
    ASSERT_TRUE(doc);
    // The grid's cells take no typing: the row is filled as the grid holds it.
    doc->setValue(1, QStringLiteral("Аттестат"));
    const QString firstName = c.isNew ? QStringLiteral("Пётр") : QStringLiteral("Олег");
    // Throws away whatever was reported while the form was opened and filled, so the next call
    // returns only the errors of the save.
    errorBoxes();
    {
        // Watches for message boxes during the click. None may come, as the failure is expected as
        // an error report and not as a question.
        xp::testing::ModalDriver d;
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        EXPECT_EQ(d.seen().size(), 0);
    }
    const QStringList errors = errorBoxes();
    // Exactly one report: the failure must be neither swallowed nor shown twice.
    ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("заключение не принято"))) << errors.first().toStdString();
    // The applicant's row and the document come before the refused suitability row, so an
    // unchanged string means that they were taken back.
    EXPECT_EQ(stored(lastName), before);
    // Open, unsaved, with what was typed in the row and the grid.
    EXPECT_FALSE(f->LastSaveOK);
    // The form must not count as accepted, or whoever opened it would take the applicant as saved.
    EXPECT_FALSE(f->Accepted);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Modified);
    // A new applicant must go back to being new. If the form believed that its row existed, the
    // next save would try to update a row that was rolled back.
    EXPECT_EQ(f->IsNewRecord(), c.isNew);
    if (!c.isNew)
        EXPECT_EQ(int(xp::varToInt64(f->ID)), key);
    EXPECT_EQ(f->LastNameEdit->text(), lastName);
    EXPECT_EQ(f->FirstNameEdit->text(), firstName);
    ASSERT_EQ(f->GridMainDocs->GetRowsCount(), 1);
    // The key column is still empty, so the next save inserts the document again.
    EXPECT_EQ(row(f->GridMainDocs, 0), QStringList({QString(), QStringLiteral("Аттестат"), QString()}));

    // The statements below drop the trigger themselves, without IF EXISTS, so they also check that
    // it was still in place.
    drop.dismiss();
    run(QStringLiteral("DROP TRIGGER applicant_test_refuse ON xp_applicant_prof_competence; DROP FUNCTION "
                       "applicant_test_refuse();"));
    {
        xp::testing::ModalDriver d;
        // The same form is saved again without retyping, so what gets stored is what it kept
        // through the failure.
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        EXPECT_EQ(d.seen().size(), 0);
    }
    EXPECT_EQ(errorBoxes(), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
    // Closing is the sign of success here; after the refused save the form stayed open.
    EXPECT_FALSE(f->isVisible());
    // One first name, one document and one suitability row: neither attempt left a duplicate.
    EXPECT_EQ(stored(lastName), firstName + QStringLiteral("|Аттестат|1"));
}

// The suffix comes from the case's name, so a failure shows which kind of applicant it concerns.
INSTANTIATE_TEST_SUITE_P(Parts, ApplicantRefusedPart,
                         ::testing::Values(RefusedApplicantPart{"NewApplicant", true},
                                           RefusedApplicantPart{"StoredApplicant", false}),
                         [](const auto &Info) { return std::string(Info.param.name); });

TEST_F(ApplicantDocuments, TheMedicalNotesAreABitSet)
{
    // The bits are matched to the notes by position, so adding, removing or reordering notes would
    // change the meaning of values already stored.
    ASSERT_EQ(ApplicantMedicalNotes().size(), 11);
    EXPECT_EQ(ApplicantMedicalNotes().first(), QStringLiteral("перенес заболевание нервной системы "));
    // 1026 is 1024 + 2, which is bits 10 and 1, so the items with index 1 and 10 must be ticked.
    // Bit 10 belongs to the last of the eleven notes.
    const int key = applicant(QStringLiteral("Комаров"), 18, QStringLiteral(", i_medicalinfo"), QStringLiteral(", 1026"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->clbMedicalInfo->count(), 11);
    QList<int> ticked;
    for (int i = 0; i < 11; ++i)
        if (f->clbMedicalInfo->item(i)->checkState() == Qt::Checked)
            ticked << i;
    EXPECT_EQ(ticked, (QList<int>{1, 10}));
    // The first and the third ticked only: 5.
    f->clbMedicalInfo->item(1)->setCheckState(Qt::Unchecked);
    f->clbMedicalInfo->item(10)->setCheckState(Qt::Unchecked);
    f->clbMedicalInfo->item(0)->setCheckState(Qt::Checked);
    f->clbMedicalInfo->item(2)->setCheckState(Qt::Checked);
    set(f, "Child_FirstName", QStringLiteral("Глеб"));
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // Items 0 and 2 give 1 + 4 = 5. The old bits 2 and 1024 are gone, so the value is built anew
    // from the ticks and not added to the stored one.
    EXPECT_EQ(stored(key, QStringLiteral("i_medicalinfo")), QStringLiteral("5"));
}

} // namespace
