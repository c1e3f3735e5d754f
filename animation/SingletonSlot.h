#pragma once
// Keeps the current instance of a singleton class and owns the instances that instance()
// made. Any new object of the class may become current; destroying the current one makes
// the next instance() create a fresh one, while earlier ones live on (code may still be
// running in them) until they are deleted. Slots live as long as the program.
#include <memory>
#include <vector>

namespace wexaAnimation {

template <typename T>
class SingletonSlot {
public:
    SingletonSlot() = default;
    SingletonSlot(const SingletonSlot&) = delete;
    SingletonSlot& operator=(const SingletonSlot&) = delete;

    T* current() const { return current_; }
    // The current instance, made (and owned here) if there is none. T's constructor
    // publishes itself.
    T* instance() {
        if (!current_) {
            auto object = std::make_unique<T>();
            T* made = object.get();
            owned_.push_back(std::move(object));
            if (!current_)
                current_ = made;
        }
        return current_;
    }
    void publish(T* object) { current_ = object; }
    // Called from T's destructor.
    void withdraw(T* object) {
        if (current_ == object)
            current_ = nullptr;
        for (auto& p : owned_)
            if (p.get() == object)
                (void)p.release();
    }

private:
    T* current_ = nullptr;
    std::vector<std::unique_ptr<T>> owned_;
};

} // namespace wexaAnimation
