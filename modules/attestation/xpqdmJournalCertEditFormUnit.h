#pragma once

// The record form of one exam or credit sheet: its grade matrix with the
// sheet's early-exam and retake sheets.

#include "xpEditFormUnit.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class TAdvGlowButton;
class QTabWidget;
class QWidget;
class TAdvStringGrid;
class TcxTreeList;
class TcxTreeListColumn;
class TxpFilesFrame;
class TImageList;

namespace attestation {

// A learner row of the matrix.
class TStudent
{
public:
    qint32 Mid = 0;
    // May sit again (can_re 1).
    bool CanRetake = false;
    bool Selected = false;
    // Admission "True".
    bool Admitted = false;
    // On an early-exam sheet.
    bool Early = false;
};

// A sheet column; key -1 for the final column.
class TCert
{
public:
    qint32 Jcid = 0;
    qint32 Retake = 0;
    qint32 Closed = 0;
};

// A grade cell of a learner on a sheet; key -1 in the final column.
class TGrade
{
public:
    qint32 Jcid = 0;
    bool IsGrade = false;
    bool IsAbsent = false;
};

} // namespace attestation

class TxpqdmJournalCertEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpqdmJournalCertEditForm(QObject *Owner = nullptr);
    ~TxpqdmJournalCertEditForm() override;

    QLineEdit *DateEdit = nullptr;
    QComboBox *GroupEdit = nullptr;
    QComboBox *RxDBLookupCombo2 = nullptr;
    QLineEdit *edtJNumber = nullptr;
    QCheckBox *cbIsClosed = nullptr;
    QCheckBox *ToDiplomEdit = nullptr;
    QCheckBox *cbIsTemplateJURV = nullptr;
    QLineEdit *roExamType = nullptr;
    QCheckBox *cbAllowance = nullptr;
    QLabel *lblNotAllAdmitted = nullptr;
    QPlainTextEdit *mExamPeople = nullptr;
    QCheckBox *cxRetake = nullptr;
    TAdvStringGrid *Grades = nullptr;
    TImageList *CheckImages = nullptr;
    QComboBox *cbRoom = nullptr;
    QComboBox *cxCathedra = nullptr;
    QTabWidget *Pages = nullptr;
    QWidget *SostavPage = nullptr;
    QWidget *PageScan = nullptr;
    TxpFilesFrame *xpFilesFrame = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *IDColumn = nullptr;
    TcxTreeListColumn *TeacherColumn = nullptr;
    TcxTreeListColumn *TeacherTypeColumn = nullptr;
    TAdvGlowButton *TransferInButton = nullptr;
    TAdvGlowButton *TransferOutButton = nullptr;
    TAdvGlowButton *RetakeButton = nullptr;
    TAdvGlowButton *ApplyButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;

    // --- state of the editing
    // -1 the sheet button makes an early-exam sheet, 1 a retake sheet.
    qint32 FNewSheetKind = -1;
    QString FAdmissionList;
    qint32 FAdminLevel = 0;
    qint32 FCathedraLevel = 0;
    qint32 FSectionLevel = 0;
    bool FClosedChanged = false;
    bool FAdmissionChanged = false;
    // The examiners: mid, name, kind (empty for the lesson's teachers).
    struct TExaminer
    {
        qint32 Mid = 0;
        QString Name;
        QString Type;
    };
    QList<TExaminer> FExaminers;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void LoadData() override;
    void NewData() override;
    void SetAccess() override;
    void SaveData() override;

    void FormShow() override;
    void LoadExaminers();
    void TransferInButtonClick();
    void TransferOutButtonClick();
    // The new early-exam or retake sheet and the moved date go through the
    // retake dialog.
    void RetakeButtonClick();
    void EditButtonClick();
    // Shows whether every learner is admitted; the box set without its handler.
    void UpdateAdmissionDisplay();
    void cbAllowanceChange();
    // Learners of the matrix without admission who failed a control lesson
    // of the discipline in the term: mid and name, by name.
    QList<QPair<qint32, QString>> ListControlDebtors();
    void cbIsClosedChange();
    bool CanCloseSheet();
    void SaveAdmission();
    void SaveExaminers();

    // The sheet of the record; its term and the control type of its main lesson.
    qint32 FJcid = 0;
    qint32 FTermId = 0;
    qint32 FControlType = 0;
    qint32 FStudentCount = 0;
    QString FAllStudents;
    bool FHasRetakes = false;
    bool FHasEarly = false;

    // --- the grade matrix
    void BuildGradesTable();
    void LoadGrades();
    void ClearGrades();
    void UpdateColumnTotals(int Col);
    // The colours, weight and alignment of a cell as painted.
    void GradesPrepareCanvas(int Col, int Row, QColor &Background, QColor &Font, bool &Bold, Qt::Alignment &Align) const;
    void GradesDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect);
    void GradesMouseDown(int Col, int Row);

    attestation::TStudent *StudentOf(int Row) const;
    attestation::TCert *CertOf(int Col) const;
    attestation::TGrade *GradeOf(int Col, int Row) const;
    // The first of the three total rows.
    int TotalsRow() const;

private:
    void buildUi();

    std::vector<std::unique_ptr<attestation::TStudent>> m_students;
    std::vector<std::unique_ptr<attestation::TCert>> m_certs;
    std::vector<std::unique_ptr<attestation::TGrade>> m_grades;
};
