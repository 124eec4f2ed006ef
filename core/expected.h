#pragma once

#include <utility>
#include <variant>

namespace calvora {

// Wraps an error so that Expected<T, E> can be built from it without ambiguity.
template <class E>
struct Unexpected {
    E error;
};

template <class E>
Unexpected<E> makeUnexpected(E error) {
    return Unexpected<E>{std::move(error)};
}

// A value or the reason there is none; the caller has to look before taking the value.
template <class T, class E>
class Expected {
  public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(m_state); }

  private:
    std::variant<T, E> m_state;
};

}  // namespace calvora
