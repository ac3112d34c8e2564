#pragma once

// The learners of a school year by level, course and specialty, and the
// planned numbers of streams, groups and subgroups the teaching load is
// calculated with; specialties of a course can be combined into a stream.

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// One node of the tree: a level (type −1), a course (0), a specialty (1)
// or a stream (2).
struct TStreamNodeData
{
    qint32 id = 0;
    qint32 key = 0;
    int type = 0;
    QString name;
    int learners = 0, streams = 0, groups = 0, upTo15 = 0, upTo8 = 0, small = 0;
};

class TStreamDistributionForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TStreamDistributionForm(QObject *Owner = nullptr);

    QComboBox *edtSchoolYear = nullptr;
    QCheckBox *cbApplicant = nullptr;
    QComboBox *cbLevel = nullptr;
    QPushButton *AdvGlowButton1 = nullptr;
    TVirtualStringTree *CountGrid = nullptr;
    QPushButton *CombineButton = nullptr;
    QPushButton *DivideButton = nullptr;
    QPushButton *PrintLoadButton = nullptr;
    QLineEdit *edTotal = nullptr;
    QComboBox *cbCathedra = nullptr;

    // Sizes of the shown school year: learners per group, stream, small subgroup.
    int GroupSize = 30, StreamSize = 100, SmallSize = 3;

    void AdvGlowButton1Click();
    void CombineButtonClick();
    void DivideButtonClick();
    void PrintLoadButtonClick();
    // The user's new text in a number column of a node.
    void CountGridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);

    qint32 SchoolYear() const;
    qint32 Level() const;
    bool ByApplicants() const;

    // The rows of the form: type, ps_id, education_level, abbreviation,
    // profname, profid, kurs, cnt_students, cnt_stream, cnt_group, cnt_less,
    // cnt_15, cnt_8 and id (0 without a stored row).
    static QString RowSQL(qint32 SchoolYear, qint32 Level, bool ByApplicants, int GroupSize, int StreamSize, int SmallSize);
    // Reads the sizes of a school year, with 30, 100 and 3 for those not set.
    static void ReadSizes(qint32 SchoolYear, int &GroupSize, int &StreamSize, int &SmallSize);

    static TStreamNodeData *NodeData(PVirtualNode Node);

private:
    void buildUi();
    void FillFilters();
    int Depth(PVirtualNode Node) const;
};
