#pragma once

// The record form of one exam or credit sheet: its grade matrix with the
// sheet's early-exam and retake sheets.

#include "xpEditFormUnit.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class TAdvStringGrid;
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

    TAdvStringGrid *Grades = nullptr;
    TImageList *CheckImages = nullptr;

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
