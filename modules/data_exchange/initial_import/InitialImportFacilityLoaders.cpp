// The loaders of the training facilities and rooms, the discipline
// structure, the equipment and the links of the methodical cabinet.
#include "initial_import/InitialImportRun.h"

// Filled with the loaders of facilities, disciplines, equipment and links;
// until then each returns as for an empty grid.
void ImportObjectTypes(TInitialImportRun &) {}
void ImportObjectBases(TInitialImportRun &) {}
void ImportRoomTypes(TInitialImportRun &) {}
void ImportObjects(TInitialImportRun &) {}
void ImportRooms(TInitialImportRun &) {}
void ImportDisciplineBlocks(TInitialImportRun &) {}
void ImportDisciplineCycles(TInitialImportRun &) {}
void ImportDisciplineGroups(TInitialImportRun &) {}
void ImportDisciplines(TInitialImportRun &) {}
void ImportDisciplinePrograms(TInitialImportRun &) {}
void ImportEquipment(TInitialImportRun &) {}
void ImportUmkLinks(TInitialImportRun &) {}
