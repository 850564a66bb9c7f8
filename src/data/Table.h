#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vm {

// One table of the game database: rows held by shared pointers, so that a row keeps its address
// while the table is sorted or filtered and every runtime object can point to the row it uses.
// Through a const table the rows are read-only: once the database is built, game code only
// ever sees `const DataManager`, and the rows cannot change under the objects that share them.
// Copying a table copies the pointers: the copy shares its rows.
template <class T>
class Table {
    using Rows = std::vector<std::shared_ptr<T>>;

    template <class Base, class Ref>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_cvref_t<Ref>;
        using difference_type = std::ptrdiff_t;
        using pointer = std::remove_reference_t<Ref>*;
        using reference = Ref;

        Iterator() = default;
        explicit Iterator(Base it) : it_(it) {}
        Ref operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        Iterator operator++(int) { return Iterator(it_++); }
        Iterator& operator--() {
            --it_;
            return *this;
        }
        Iterator& operator+=(difference_type n) {
            it_ += n;
            return *this;
        }
        Iterator operator+(difference_type n) const { return Iterator(it_ + n); }
        difference_type operator-(const Iterator& other) const { return it_ - other.it_; }
        Ref operator[](difference_type n) const { return *it_[n]; }
        bool operator==(const Iterator& other) const { return it_ == other.it_; }
        auto operator<=>(const Iterator& other) const { return it_ <=> other.it_; }

    private:
        Base it_{};
    };

public:
    using iterator = Iterator<typename Rows::iterator, T&>;
    using const_iterator = Iterator<typename Rows::const_iterator, const T&>;

    Table() = default;
    Table(std::initializer_list<T> rows) {
        for (const T& row : rows) {
            Add(row);
        }
    }

    // Appends a row (a copy of `row`) and returns it for filling.
    T& Add(T row = T{}) {
        rows_.push_back(std::make_shared<T>(std::move(row)));
        return *rows_.back();
    }

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void clear() { rows_.clear(); }

    T& operator[](std::size_t index) { return *rows_[index]; }
    const T& operator[](std::size_t index) const { return *rows_[index]; }

    // The row as a shared pointer, for whoever keeps it.
    std::shared_ptr<T> Share(std::size_t index) { return rows_[index]; }
    std::shared_ptr<const T> Share(std::size_t index) const { return rows_[index]; }

    iterator begin() { return iterator(rows_.begin()); }
    iterator end() { return iterator(rows_.end()); }
    const_iterator begin() const { return const_iterator(rows_.begin()); }
    const_iterator end() const { return const_iterator(rows_.end()); }

    // Orders the rows by a key, keeping the order of rows with equal keys.
    template <class Key>
    void StableSortBy(Key key) {
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
                             return key(*a) < key(*b);
                         });
    }

    // Keeps only the rows for which `keep` is true, in their order.
    template <class Pred>
    void Filter(Pred keep) {
        Rows kept;
        for (auto& row : rows_) {
            if (keep(*row)) {
                kept.push_back(row);
            }
        }
        rows_ = std::move(kept);
    }

private:
    Rows rows_;
};

} // namespace vm
