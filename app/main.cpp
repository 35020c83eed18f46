// The program's entry: started without arguments in its data folder.

#include "app/Program.h"
#include "platform/ui/Application.h"

int main(int argc, char *argv[])
{
    ui::Application application(argc, argv);
    return Program::exec();
}
