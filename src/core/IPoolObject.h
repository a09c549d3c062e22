#pragma once

// A plain object that PoolMgr can keep for reuse: ResetInfo drops what it refers to before it
// waits in the pool.
class IPoolObject {
  public:
    virtual ~IPoolObject() = default;
    virtual void ResetInfo() = 0;
};
