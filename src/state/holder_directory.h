#pragma once

#include <functional>

class AnalysisProvider;
class BookProvider;
class ShlokaProvider;

// Where the objects that QML builds by itself (the book tree, the verse list, a dictionary lookup)
// find the process-wide content holders. The shell owns the holders and installs the finders when
// it wires the services; until then, and for a finder left empty, the answer is nullptr.
class HolderDirectory {
public:
    struct Finders {
        std::function<BookProvider*()> books;
        std::function<ShlokaProvider*()> verses;
        std::function<AnalysisProvider*()> analysis;
    };

    static void install(Finders finders);
    static BookProvider* bookProvider();
    static ShlokaProvider* shlokaProvider();
    static AnalysisProvider* analysisProvider();

private:
    static Finders& _finders();
};
