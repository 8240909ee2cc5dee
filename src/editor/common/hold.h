#pragma once

namespace ombrel::editor {

// Holds something back while at least one scope asks for it. The window keeps one for each
// thing it must hold back: the editing handlers while a restore writes the layout, the
// field text handler's repaints while many texts are set at once, further passes while
// one runs or a handler batches its changes, every handler while the window closes.
// Scopes nest, and a hold ends with the last of them however its code is left.
//
//     const Hold::Scope restoring = restoring_.scope();
class Hold
{
public:
    class Scope
    {
    public:
        explicit Scope(Hold& hold) : hold_(hold) { ++hold_.depth_; }
        ~Scope() { --hold_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Hold& hold_;
    };

    [[nodiscard]] Scope scope() { return Scope(*this); }
    bool held() const { return depth_ > 0; }

private:
    int depth_ = 0;
};

} // namespace ombrel::editor
