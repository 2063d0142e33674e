#include <cstdio>

int main()
{
    std::fputs("parvolino-lesson: not built yet\n", stderr);
    return 2;
}
