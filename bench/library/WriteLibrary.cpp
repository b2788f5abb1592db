// Writes the generated library of bench/support/TypicalLibrary.h to a file, for bench/startup.py:
//     quillet_bench_library COUNT FILE [--shuffled]
#include "support/TypicalLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QFile>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--shuffled") != 0)) {
        std::fprintf(stderr, "usage: %s COUNT FILE [--shuffled]\n", argv[0]);
        return 2;
    }
    const QByteArray bytes = TypicalLibraryBytes(std::atoi(argv[1]), argc == 4);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
