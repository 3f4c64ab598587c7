#pragma once
// Base of the private parts that public handles keep behind a pointer: it
// holds the back pointer to the handle that owns the private part.

template <class T>
class cPrivate
{
public:
    explicit cPrivate(T* publicObject) : m_public(publicObject) {}
    virtual ~cPrivate() {}

    cPrivate(const cPrivate&) = delete;
    cPrivate& operator=(const cPrivate&) = delete;

    T* getPublic() const { return m_public; }

protected:
    T* m_public;
};
