#pragma once
// Pool<T>: a stack of idle objects for reuse, with optional callbacks.
//
// Create pops the most recently stored object (running no callback) or, when none is idle, makes
// one with the creation function (a value-initialised T without one) and runs the one-time
// initialisation on it. Store runs the reset action and pushes the object; it checks nothing
// (an object may be stored twice, or come from elsewhere). Not thread-safe.

#include <functional>
#include <utility>
#include <vector>

template <class T>
class Pool {
public:
    explicit Pool(int initialBufferSize = 0, std::function<T()> customCreationFunc = {},
                  std::function<void(T&)> ResetAction = {},
                  std::function<void(T&)> OnetimeInitAction = {})
        : CustomCreationFunc(std::move(customCreationFunc)),
          m_resetAction(std::move(ResetAction)),
          m_onetimeInitAction(std::move(OnetimeInitAction)) {
        if (initialBufferSize > 0) m_objectStack.reserve(static_cast<size_t>(initialBufferSize));
    }

    T Create() {
        if (!m_objectStack.empty()) {
            T obj = std::move(m_objectStack.back());
            m_objectStack.pop_back();
            return obj;
        }
        T obj = CustomCreationFunc ? CustomCreationFunc() : T{};
        if (m_onetimeInitAction) m_onetimeInitAction(obj);
        return obj;
    }

    void Store(T obj) {
        if (m_resetAction) m_resetAction(obj);
        m_objectStack.push_back(std::move(obj));
    }

    int GetSize() const { return static_cast<int>(m_objectStack.size()); }

    const std::function<T()> CustomCreationFunc;

private:
    std::vector<T> m_objectStack;  // the top is the back
    std::function<void(T&)> m_resetAction;
    std::function<void(T&)> m_onetimeInitAction;
};
