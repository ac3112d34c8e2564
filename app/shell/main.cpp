/*
 * Creates the application object, then returns RunQovaProgram's result as exit code.
 */
#include "TQovaApplication.h"
#include "xpStartup.h"

int main(int argc, char **argv)
{
    TQovaApplication app(argc, argv);
    return RunQovaProgram();
}
