#include "savetarget.h"

#include "modelfiles.h"
#include "pie/piemodel.h"

#include <fstream>

bool isWrittenAsRead(const QString& fileName)
{
    if (modelFileType(fileName) != ModelFileType::Pie)
        return true;
    std::ifstream in(fileName.toLocal8Bit().toStdString(), std::ios::in | std::ios::binary);
    return in && pieVersion(in) == 3;
}
