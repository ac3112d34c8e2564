// The colours of the plan: the level of each row and, on discipline rows,
// whether the hours add up. Decided per painted cell from the row's values.
#include "xpCurrDetailFormUnit.h"

#include "Variants.h"
#include "cxTreeList.h"

#include <cmath>

// Style comes in by reference, so a path that returns without setting it keeps the caller's style.
// The tests go from the kind of row to the column and return at the first match, so their order is
// their priority.
void TxpCurrDetailForm::PlanGridStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Row, TcxStyle *&Style)
{
    if (!Row || !Column || !cxTLnull_flag)
        return;
    try {
        if (xp::varIsEmptyOrNull(Row->getValue(cxTLnull_flag->ItemIndex())))
            return;
        if (RowInt(Row, cxTLnull_flag) > 0) {
            Style = StyleSummary;
            return;
        }
        const int kind = RowInt(Row, PlanNodeTypeColumn);
        if (kind != 0) {
            // The sign of kind is dropped: 2 and -2 both give StyleCycle. Beyond 4 the array has
            // no entry, so such a row keeps the style it came with.
            TcxStyle *levels[] = {StyleBlock, StyleCycle, StyleGroup, StyleModule};
            const int level = std::abs(kind);
            if (level > 4)
                return;
            Style = levels[level - 1];
            const QVariant name = Row->getValue(cxTLDisciplCol->ItemIndex());
            const int chars = xp::varIsEmptyOrNull(name) ? 0 : int(name.toString().size());
            // Each full 40 characters add 20 to a base height of 20: 85 characters give (85 / 40 +
            // 1) * 20 = 60. The height is written only when it differs, since this code runs for
            // every painted cell.
            const int height = (chars / 40 + 1) * 20;
            if (PlanGrid->RowHeights(Row->Row()) != height)
                PlanGrid->setRowHeights(Row->Row(), height);
            return;
        }
        const int with = CellHours(Row, cxTLwith_lecturer);
        const int tests = CellHours(Row, cxTLinterm_test);
        const int self = CellHours(Row, cxTLindependent_work);
        const int total = RowInt(Row, HoursWOTestCol);
        const int studies = with + (StandardGeneration == QLatin1String("3++") && !IsAdjunct ? tests : 0);
        const bool practice = RowInt(Row, BlockTypeCol) == 1;
        const int blockType = RowInt(Row, BlockTypeCol);
        if (practice && PlanGrid->RowHeights(Row->Row()) < 40)
            PlanGrid->setRowHeights(Row->Row(), 40);
        // With studies at 36, a sum of 40 gives StyleOverload, 30 gives StyleWork and 36 gives
        // StyleDone. Zero against zero is StyleWork, not a match.
        auto byStudies = [&](int sum) {
            if (studies < sum)
                Style = StyleOverload;
            else if (sum < studies || studies == 0)
                Style = StyleWork;
            else
                Style = StyleDone;
        };
        TcxTreeListBand *top = TopBand(Column);
        // Overload is tested before a match. Under "3++" studies must equal two thirds of total,
        // rounded: 108 gives 72. Where no branch fits, Style stays as it came.
        if (Column == cxTLwith_lecturer) {
            if (practice)
                Style = StyleDone;
            else if (IsAdjunct)
                Style = RowInt(Row, ColSumStudies) == studies ? StyleDone : Style23;
            else if (total < studies + self)
                Style = StyleOverload;
            else if (blockType == 0 && StandardGeneration != QLatin1String("3++") && studies + self == total)
                Style = StyleDone;
            else if (blockType == 0 && StandardGeneration == QLatin1String("3++"))
                Style = studies == int(std::lround(2.0 * total / 3.0)) ? StyleDone : Style23;
            return;
        }
        if (Column->Band() == PlanGrid->Bands().GetItem(13) ||
            (IsAdjunct && (Column == cxTCertificate_Test || Column == cxTLinterm_test))) {
            byStudies(RowInt(Row, ColSumStudies));
            return;
        }
        if (IsAdjunct && Column == cxTLindependent_work) {
            // A test takes 30 hours out of the sum: 90 with one test leaves 60, so self of 50 is
            // StyleOverload, 70 is StyleWork and 60 is StyleDone.
            const int v = RowInt(Row, ColSumByPersWork) - 30 * CellHours(Row, cxTLtest);
            Style = self < v ? StyleOverload : (v < self ? StyleWork : StyleDone);
            return;
        }
        if (top == PlanGrid->Bands().GetItem(9)) {
            if (practice) {
                Style = StyleDone;
            } else if (Column->Tag() == 1) {
                byStudies(RowInt(Row, ColSumBySemester));
            } else if (Column->Tag() == 2) {
                // The same 30 hours per test are added to the row's side here, and for adjunct
                // plans only.
                const int w = self + (IsAdjunct ? 30 * CellHours(Row, cxTLtest) : 0);
                const int s = TermSelfWorkSum(Row);
                if (w < s)
                    Style = StyleOverload;
                else if (s < w || w == 0)
                    Style = StyleWork;
                else
                    Style = StyleDone;
            } else {
                Style = StyleWork;
            }
            return;
        }
        if (Column->Band() == PlanGrid->Bands().GetItem(0) && RowInt(Row, CathedraCountCol) > 1) {
            Style = StyleCathedra;
            return;
        }
        Style = StyleWork;
    } catch (...) {
        // Painting goes on whatever a row holds.
        Style = StyleModule;
    }
}
