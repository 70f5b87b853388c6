#pragma once
// A watcher of the data rows this thread changes: told before each change of a row's values and when a row goes.

namespace ferrolo {

class clsRowData;

class RowWatcher {
public:
    virtual void Changing(clsRowData& row) = 0;
    virtual void Gone(const clsRowData& row) noexcept = 0;

protected:
    ~RowWatcher() = default;
};

// While it lives, the thread's rows tell the watcher (none: nobody); the earlier watcher comes back at its end.
class clsRowWatch {
public:
    explicit clsRowWatch(RowWatcher* watcher) noexcept;
    ~clsRowWatch();
    clsRowWatch(const clsRowWatch&) = delete;
    clsRowWatch& operator=(const clsRowWatch&) = delete;

private:
    RowWatcher* previous_;
};

}  // namespace ferrolo
