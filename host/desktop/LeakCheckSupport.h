#pragma once
// LeakSanitizer checks at exit, after SDL has unloaded the X11 and GL libraries it opened: the blocks that
// those libraries' globals still pointed at then look leaked, with stacks into code that is gone, so no
// suppression can name them. In a sanitizer build this keeps every library loaded so far in memory to the
// end, so their globals are scanned and only real leaks are reported. Elsewhere it does nothing.
void keepLibrariesForTheLeakCheck();
