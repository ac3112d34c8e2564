#pragma once

// The question bank list: the questions of a work programme, course year
// and term, their XML exchange with a folder of picture files beside the
// file, and the import of questions from a spreadsheet.

#include "xpLookFormUnit.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QDomElement;
class TAdvGlowButton;
class TxpFindIndicatorForm;

namespace xp {
class Worksheet;
}

class TQuestionLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TQuestionLookForm(QObject *Owner = nullptr);
    ~TQuestionLookForm() override;

    QComboBox *cbCourse = nullptr, *cbYear = nullptr, *cbTerm = nullptr;
    TAdvGlowButton *RefreshButton = nullptr, *BtnSaveXML = nullptr, *BtnLoadXML = nullptr, *BtnLoadXLS = nullptr;

    void FormCreate() override;
    void GetSQL(QString &SQL) override;
    void SetAccess() override;

    void FillFilters();
    // The list's condition on programme, year and term; a question without
    // a year or term passes any year or term.
    QString GetFilterClause() const;
    void cbYearChange();
    void RefreshButtonClick();

    void BtnSaveXMLClick();
    void BtnLoadXMLClick();
    void BtnLoadXLSClick();
    void ExportXML(const QString &FileName, const QString &Filter);
    // The question's pictures into <files folder><id>/ under their stored
    // names; the text then names them so.
    void ExportImages(int QuestionId, const QString &FilesFolder, QString &Text);
    void ImportXML(const QString &FileName);
    void ImportQuestion(const QDomElement &Question, const QString &FilesFolder, TxpFindIndicatorForm &Progress);
    // The "*.jpg" files of the question's exchange folder into its store
    // folder; the text then names them by their own names.
    void ImportImages(int QuestionId, const QString &Folder, QString &Text);
    void ImportAnswerVariant(int QuestionId, const QDomElement &Answer);
    void ImportTask(int QuestionId, const QDomElement &Task);
    static int GetAttrInt(const QDomElement &Element, const QString &Name);
    static QString GetAttrText(const QDomElement &Element, const QString &Name);
    static QDomElement FindChildElement(const QDomElement &Parent, const QString &Name);

    // The cell's text as the import reads it: its value as text, trimmed;
    // a merged cell's first cell.
    static QString ReadCellText(const xp::Worksheet &Sheet, int Row, int Column);
    // The correct numbers of the column after the answers: commas become
    // semicolons; anything but semicolons and 1 to 9 empties them.
    static QString NormaliseCorrect(const QString &Text);
    // The statements that fill the session tables from the first sheet.
    static QStringList SpreadsheetStatements(const xp::Worksheet &Sheet);
    // Fills the session tables, runs the server's import and shows its
    // report.
    void RunSpreadsheetImport(const QStringList &Statements);
    void ImportSpreadsheet(const QString &FileName);

private:
    void buildUi();
    static int comboKey(const QComboBox *Combo);
};

// The list as the main window opens it: table and key set, the filters
// filled with "Все" chosen.
TQuestionLookForm *CreateQuestionLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
